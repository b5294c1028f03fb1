#pragma once

/// What most likely keeps a transmitter that is plugged in from being opened. On Linux it is a
/// missing udev rule (the device node belongs to root); on Windows any user may open a HID
/// device, so another program holding it is the likely cause and a udev rule means nothing.
enum class AccessObstacle {
    UdevRule,
    OtherProgram,
};

AccessObstacle LikelyAccessObstacle();
