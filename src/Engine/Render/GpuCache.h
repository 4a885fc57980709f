// The slot in which a render backend keeps its own data for a mesh, texture or render target (buffers, texture
// names). The resource owns the slot but never looks inside; copying a resource leaves the copy's slot empty, so
// the copy is uploaded afresh on first use.
#pragma once

#include <memory>

namespace Engine
{

// Base of whatever a backend stores in a slot; the backend that wrote it is the only one that reads it.
class GpuData
{
public:
    virtual ~GpuData() = default;
};

class GpuCache
{
public:
    GpuCache() = default;
    GpuCache(const GpuCache&) {}
    GpuCache& operator=(const GpuCache&)
    {
        m_data.reset();
        return *this;
    }
    GpuCache(GpuCache&&) noexcept = default;
    GpuCache& operator=(GpuCache&&) noexcept = default;

    GpuData* Get() const { return m_data.get(); }
    void Set(std::unique_ptr<GpuData> data) const { m_data = std::move(data); }
    void Reset() const { m_data.reset(); }

private:
    // Mutable: uploading is not a change of the resource as its users see it.
    mutable std::unique_ptr<GpuData> m_data;
};

} // namespace Engine
