# Read by ctest before it runs any test: the tests start the servers they need (X, D-Bus, the
# accessibility bus, the sound server) on their own, so nothing of the desktop session that
# runs ctest may reach them. Without this, a user's input method module connects to the real
# session bus before a test has set up its private one (fcitx's held a keep-awake test for
# 100 s), a platform theme or scaling changes what the windows draw, and a test that forgot to
# choose a display, bus, session manager or program socket would use the user's own.
foreach(variable
    # input methods
    QT_IM_MODULE QT_IM_MODULES XMODIFIERS GTK_IM_MODULE SDL_IM_MODULE CLUTTER_IM_MODULE
    # the look of the windows
    QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR
    QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI
    QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON
    # the session's displays, buses, sound server and manager
    DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
    PULSE_SERVER PULSE_SINK SESSION_MANAGER XDG_RUNTIME_DIR
    XDG_SESSION_TYPE XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION
    KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN)
  unset(ENV{${variable}})
endforeach()
# The machine's system bus carries its login manager: a test that wants one starts a fake.
set(ENV{DBUS_SYSTEM_BUS_ADDRESS} "unix:path=/nonexistent/tellwick-tests-have-no-system-bus")
