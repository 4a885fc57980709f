// Position, rotation and scale of a scene object, relative to its parent, with the ordered list of children.
// World poses are cached and recomputed only after something above them changed.
#pragma once

#include "Engine/Base/Maths.h"

#include <string_view>
#include <vector>

namespace Engine
{

class SceneObject;

class Transform
{
public:
    explicit Transform(SceneObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetSceneObject() const { return m_owner; }

    // Local pose.
    const Vector3& LocalPosition() const { return m_localPosition; }
    const Quaternion& LocalRotation() const { return m_localRotation; }
    const Vector3& LocalScale() const { return m_localScale; }
    Vector3 LocalEulerAngles() const { return Maths::ToEuler(m_localRotation); }
    void SetLocalPosition(const Vector3& position);
    void SetLocalRotation(const Quaternion& rotation);
    void SetLocalScale(const Vector3& scale);
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Maths::Euler(degrees)); }
    void SetLocalPose(const Vector3& position, const Quaternion& rotation);

    // World pose.
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return Maths::ToEuler(Rotation()); }
    // The world scale, ignoring any skew from rotated non-uniform parents.
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Maths::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    const Matrix4& LocalToWorld() const;
    Matrix4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

    Vector3 Forward() const { return Rotation() * Maths::Forward(); }
    Vector3 Right() const { return Rotation() * Maths::Right(); }
    Vector3 Up() const { return Rotation() * Maths::Up(); }

    Vector3 TransformPoint(const Vector3& local) const { return Maths::TransformPoint(LocalToWorld(), local); }
    Vector3 InverseTransformPoint(const Vector3& world) const { return Maths::TransformPoint(WorldToLocal(), world); }
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(Rotation()) * world; }

    void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }
    void Rotate(const Vector3& localEulerDegrees) { SetLocalRotation(m_localRotation * Maths::Euler(localEulerDegrees)); }
    // Turns so that +z points at `target`.
    void LookAt(const Vector3& target, const Vector3& up = Maths::Up());

    // Hierarchy.
    Transform* Parent() const { return m_parent; }
    // keepWorldPose: the object stays where it is in the world; otherwise its local pose is kept.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    // The child at `index`; an index outside the list is the runtime's out-of-range error.
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // The descendant at a path of child names separated by '/', or nullptr.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

private:
    friend class SceneObject;
    friend class Scene;

    void MarkWorldDirty();
    std::vector<Transform*>& SiblingList() const;

    SceneObject& m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;

    Vector3 m_localPosition{0.0f};
    Quaternion m_localRotation = Maths::Identity();
    Vector3 m_localScale{1.0f};

    mutable Matrix4 m_localToWorld{1.0f};
    mutable Quaternion m_worldRotation = Maths::Identity();
    mutable bool m_worldDirty = true;
};

} // namespace Engine
