#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>
#include <QWindow>

#include <chrono>

/// Processes events until `window` is exposed (mapped, on a real X server), at most 10 s;
/// false when it was not. A benchmark that draws on a window measures nothing before this.
inline bool waitExposed(QWidget& window)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(window.windowHandle() && window.windowHandle()->isExposed())) {
        if (std::chrono::steady_clock::now() > bound)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
