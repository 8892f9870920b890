# Cross toolchains and test environments for the plug-in deliverables:
# - GNUstep (Cocoa/AppKit stand-in) for the macOS code, with Xvfb;
# - i686 mingw-w64 with posix threads for Corvane32.dll;
# - 32-bit wine with its own prefix to run the Windows tests.
need_packages gobjc++ libgnustep-gui-dev gnustep-make gnustep-back0.29 xvfb xauth \
  g++-mingw-w64-i686-posix

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture for 32-bit wine"
  $SUDO dpkg --add-architecture i386
  APT_UPDATED=0
fi
need_packages wine wine32:i386

# A 32-bit prefix of the project's own (git-ignored); made once.
CORVANE_WINEPREFIX="$ROOT/build/wine32"
if [ ! -f "$CORVANE_WINEPREFIX/system.reg" ]; then
  echo "setup: making the 32-bit wine prefix in build/wine32"
  mkdir -p "$ROOT/build"
  # No Mono or Gecko: the tests need neither, and their installers would ask.
  WINEPREFIX="$CORVANE_WINEPREFIX" WINEARCH=win32 WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml=" \
    timeout 180 wineboot -i >/dev/null 2>&1 || echo "setup: wineboot failed" >&2
  WINEPREFIX="$CORVANE_WINEPREFIX" timeout 60 wineserver -w || true
fi
