// The serial ports present on Windows, from SetupAPI: every device of the
// setup class "Ports" that has a COM port name. The USB ids and the serial
// number come from the device instance id, for a function of a composite
// device from its parent's.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorlix/windows_api.hpp"
// windows.h first: these two build on its types.
#include <cfgmgr32.h>
#include <setupapi.h>

#include "vorlix/port_enumerator.hpp"
#include "vorlix/serial_port.hpp"
#include "vorlix/usb_instance_id.hpp"

namespace vorlix {
namespace {

// The setup class "Ports" (COM & LPT), as devguid.h names it GUID_DEVCLASS_PORTS.
constexpr GUID ports_class{0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

std::string system_text(DWORD code) {
    return std::error_code(static_cast<int>(code), std::system_category()).message();
}

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<std::size_t>(size - 1));
    return result;
}

// PortName of the device's hardware key ("COM7"); empty when it has none.
std::string port_name(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return {};
    wchar_t name[256] = {};
    DWORD type = 0;
    DWORD size = sizeof(name) - sizeof(wchar_t);
    const LSTATUS status = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return {};
    return utf8(name);
}

std::optional<std::string> instance_id(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    if (!SetupDiGetDeviceInstanceIdW(devices, &device, id, MAX_DEVICE_ID_LEN + 1, nullptr)) return std::nullopt;
    return utf8(id);
}

std::optional<std::string> parent_instance_id(DEVINST device) {
    DEVINST parent = 0;
    if (CM_Get_Parent(&parent, device, 0) != CR_SUCCESS) return std::nullopt;
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    if (CM_Get_Device_IDW(parent, id, MAX_DEVICE_ID_LEN + 1, 0) != CR_SUCCESS) return std::nullopt;
    return utf8(id);
}

struct device_list_deleter {
    void operator()(void* devices) const { SetupDiDestroyDeviceInfoList(devices); }
};

}  // namespace

std::vector<port_info> comports() {
    HDEVINFO raw = SetupDiGetClassDevsW(&ports_class, nullptr, nullptr, DIGCF_PRESENT);
    if (raw == INVALID_HANDLE_VALUE) throw serial_error("could not list serial ports: " + system_text(GetLastError()));
    std::unique_ptr<void, device_list_deleter> devices(raw);

    std::vector<port_info> ports;
    for (DWORD index = 0;; ++index) {
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof(device);
        if (!SetupDiEnumDeviceInfo(raw, index, &device)) {
            const DWORD error = GetLastError();
            if (error == ERROR_NO_MORE_ITEMS) break;
            throw serial_error("could not list serial ports: " + system_text(error));
        }
        std::string name = port_name(raw, device);
        // The class holds the printer ports too.
        if (name.size() < 4 || name.compare(0, 3, "COM") != 0) continue;
        const auto id = instance_id(raw, device);
        if (!id) {
            ports.push_back(port_info{std::move(name), {}, {}, {}});
            continue;
        }
        std::optional<std::string> parent;
        if (auto usb = parse_usb_instance_id(*id); usb && usb->composite_function)
            parent = parent_instance_id(device.DevInst);
        ports.push_back(describe_usb_port(std::move(name), *id, parent));
    }
    return ports;
}

}  // namespace vorlix
