/*
 * Keeps each transform's local pose and derives its world matrix and rotation from the parent
 * chain when they are asked for. Setters change local values and mark the transform and its
 * subtree dirty; LocalToWorld then recomputes, bringing the ancestors up to date first. World
 * setters convert their input into the parent's space and go through the local setters.
 * Reparenting also moves the transform between sibling lists, and it ends by refreshing the active
 * state, which may run component hooks.
 */
#include "Engine/Scene/Transform.h"

#include "Engine/Base/Assert.h"
#include "Engine/Base/Errors.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"

#include <algorithm>
#include <string>

namespace Engine
{

void Transform::SetLocalPosition(const Vector3& position)
{
    m_localPosition = position;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation)
{
    // Keeps the stored rotation at unit length, which the inverse and product steps elsewhere rely
    // on.
    m_localRotation = glm::normalize(rotation);
    MarkWorldDirty();
}

void Transform::SetLocalScale(const Vector3& scale)
{
    m_localScale = scale;
    MarkWorldDirty();
}

void Transform::SetLocalPose(const Vector3& position, const Quaternion& rotation)
{
    m_localPosition = position;
    m_localRotation = glm::normalize(rotation);
    MarkWorldDirty();
}

// Even this const read may write the cache, here and in dirty ancestors. Once it returns, the
// whole chain up to the root is clean.
const Matrix4& Transform::LocalToWorld() const
{
    if (m_worldDirty)
    {
        const Matrix4 local = Maths::TRS(m_localPosition, m_localRotation, m_localScale);
        if (m_parent != nullptr)
        {
            m_localToWorld = m_parent->LocalToWorld() * local;
            m_worldRotation = glm::normalize(m_parent->Rotation() * m_localRotation);
        }
        else
        {
            m_localToWorld = local;
            m_worldRotation = m_localRotation;
        }
        m_worldDirty = false;
    }
    return m_localToWorld;
}

Vector3 Transform::Position() const
{
    return Vector3(LocalToWorld()[3]);
}

Quaternion Transform::Rotation() const
{
    // Called for its side effect: it refreshes m_worldRotation. The rotation is kept apart from
    // the matrix, where scale is mixed in.
    LocalToWorld();
    return m_worldRotation;
}

Vector3 Transform::LossyScale() const
{
    // Multiplies scales per axis up the chain and ignores rotation: parent 2 and local 3 give 6.
    // It is not cached.
    return m_parent != nullptr ? m_parent->LossyScale() * m_localScale : m_localScale;
}

void Transform::SetPosition(const Vector3& position)
{
    SetLocalPosition(m_parent != nullptr ? m_parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation)
{
    // Undoes the parent's rotation, so that parent times local gives the requested one: a parent
    // turned 90 degrees about Y and a request for 120 about Y store 30.
    SetLocalRotation(m_parent != nullptr ? glm::inverse(m_parent->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation)
{
    if (m_parent != nullptr)
    {
        SetLocalPose(m_parent->InverseTransformPoint(position), glm::inverse(m_parent->Rotation()) * rotation);
    }
    else
    {
        SetLocalPose(position, rotation);
    }
}

void Transform::LookAt(const Vector3& target, const Vector3& up)
{
    SetRotation(Maths::LookRotation(target - Position(), up));
}

std::vector<Transform*>& Transform::SiblingList() const
{
    // The list depends on m_parent, so a caller that changes the parent must fetch it again.
    return m_parent != nullptr ? m_parent->m_children : m_owner.GetScene().Roots();
}

void Transform::SetParent(Transform* parent, bool keepWorldPose)
{
    // Nothing happens for the same parent: the sibling order stays and no hooks run.
    if (parent == m_parent)
    {
        return;
    }
    // A cycle would leave the upward walks in Root and IsChildOf without an end.
    SCOOPS_ASSERT(parent == nullptr || (parent != this && !parent->IsChildOf(*this)),
                  "a transform cannot become a child of itself or of its own descendant");
    SCOOPS_ASSERT(parent == nullptr || &parent->m_owner.GetScene() == &m_owner.GetScene(),
                  "a transform can only move under a parent in the same scene");

    // Read while the old parent is still set; LossyScale in particular follows m_parent directly.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();

    auto& oldSiblings = SiblingList();
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
    m_parent = parent;
    // m_parent has changed, so this is the new list, and the transform becomes its last entry.
    SiblingList().push_back(this);

    // Without keepWorldPose the local values stay as they are and the world pose follows the new
    // parent.
    if (keepWorldPose)
    {
        if (m_parent != nullptr)
        {
            const Vector3 parentScale = m_parent->LossyScale();
            m_localPosition = m_parent->InverseTransformPoint(worldPosition);
            m_localRotation = glm::normalize(glm::inverse(m_parent->Rotation()) * worldRotation);
            // World scale 6 under a parent scale of 2 gives local 3. A zero parent axis cannot be
            // divided by, so the world value is stored instead.
            m_localScale = Vector3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                                   parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                                   parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z);
        }
        else
        {
            m_localPosition = worldPosition;
            m_localRotation = worldRotation;
            m_localScale = worldScale;
        }
    }
    m_worldDirty = false; // force MarkWorldDirty to walk the subtree
    MarkWorldDirty();
    // Comes last because hooks may run here and must see the new parent, sibling order and pose.
    m_owner.RefreshActiveInHierarchy();
}

Transform& Transform::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount())
    {
        throw OutOfRangeError("child index " + std::to_string(index) + " outside 0.." +
                              std::to_string(ChildCount() - 1));
    }
    return *m_children[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const
{
    const auto& siblings = SiblingList();
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    auto& siblings = SiblingList();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal, so the index counts the other siblings: in A, B, C, moving A to 5
    // clamps to 2 and gives B, C, A.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling()
{
    SetSiblingIndex(static_cast<int>(SiblingList().size()));
}

// Walks child names separated by slashes, and an empty path returns this transform. The first
// child with a matching name is taken without backtracking: if two children are called "a" and
// only the second holds "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty())
    {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->m_children)
        {
            if (child->m_owner.Name() == name)
            {
                next = child;
                break;
            }
        }
        if (next == nullptr)
        {
            return nullptr;
        }
        current = next;
        // The last name has no slash after it, so the path becomes empty and the loop ends.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current); // NOLINT(cppcoreguidelines-pro-type-const-cast): hierarchy lookup
}

// Strict test: a transform is not a child of itself, which is why SetParent checks that case
// separately.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = m_parent; t != nullptr; t = t->m_parent)
    {
        if (t == &ancestor)
        {
            return true;
        }
    }
    return false;
}

Transform& Transform::Root()
{
    Transform* t = this;
    while (t->m_parent != nullptr)
    {
        t = t->m_parent;
    }
    return *t;
}

void Transform::MarkWorldDirty()
{
    // A dirty transform's descendants are all dirty already: recomputing one never cleans those below it.
    if (m_worldDirty)
    {
        return;
    }
    m_worldDirty = true;
    for (Transform* child : m_children)
    {
        child->MarkWorldDirty();
    }
}

} // namespace Engine
