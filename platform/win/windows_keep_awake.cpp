#include "platform/win/windows_keep_awake.h"

#include <windows.h>

#include <cstdio>

namespace tw {
namespace {

unsigned long setThreadExecutionState(unsigned long flags) {
    return SetThreadExecutionState(static_cast<EXECUTION_STATE>(flags));
}

}  // namespace

WindowsKeepAwake::WindowsKeepAwake() : WindowsKeepAwake(&setThreadExecutionState) {}

WindowsKeepAwake::WindowsKeepAwake(SetState setState)
    : setState_(setState), applied_(ES_CONTINUOUS) {}

WindowsKeepAwake::~WindowsKeepAwake() {
    sleepHeld_ = false;
    screenHeld_ = false;
    apply();
}

void WindowsKeepAwake::holdSleep(const QString& /*message*/) {
    // The execution state carries no reason; the title would show nowhere.
    sleepHeld_ = true;
    apply();
}

void WindowsKeepAwake::releaseSleep() {
    sleepHeld_ = false;
    apply();
}

void WindowsKeepAwake::holdScreen(const QString& /*message*/) {
    screenHeld_ = true;
    apply();
}

void WindowsKeepAwake::releaseScreen() {
    screenHeld_ = false;
    apply();
}

void WindowsKeepAwake::apply() {
    unsigned long flags = ES_CONTINUOUS;
    // A screen kept on is of no use to a machine that sleeps, so the display hold carries the
    // system one with it.
    if (sleepHeld_ || screenHeld_) flags |= ES_SYSTEM_REQUIRED;
    if (screenHeld_) flags |= ES_DISPLAY_REQUIRED;
    if (flags == applied_) return;
    if (setState_(flags) == 0) {
        std::fprintf(stderr, "tellwick: the machine could not be kept awake (error %lu)\n",
                     GetLastError());
        std::fflush(stderr);
        return;
    }
    applied_ = flags;
}

}  // namespace tw
