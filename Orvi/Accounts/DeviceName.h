#pragma once

#include <QString>

#include <optional>

namespace orvi {

// The name this device is enrolled under: `prefix`, a space and the machine's model (the DMI
// product name, else the kernel's machine type), cut to its first 60 characters; `prefix` alone
// when no model is known.
QString deviceName(const QString& prefix, std::optional<QString> model);
// The machine's model as the system reports it, if it does.
std::optional<QString> machineModel();
// The name this machine enrolls under: its model after "Linux".
QString thisDeviceName();

} // namespace orvi
