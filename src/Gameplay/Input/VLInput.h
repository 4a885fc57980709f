// The gameplay library's filtered touch queries: forwarded through Cantrel's core services to the framework's input
// controller, which answers false while a listed pop-up is open. False when there is no controller.
#pragma once

namespace VLGameplay
{

class VLInput
{
public:
    static bool GetMouseButtonDown(int fingerIndex);
    static bool GetMouseButton(int fingerIndex);
    static bool GetMouseButtonUp(int fingerIndex);
};

} // namespace VLGameplay
