# GUI framework: Dear ImGui 1.86 (Debian's library for native builds, its source
# package for the 32-bit Windows build), stb, off-screen Mesa OpenGL for the
# renderer's pixel tests, and the four embedded TrueType faces with their licence.
need_packages libimgui-dev libstb-dev libgl1-mesa-dev libosmesa6-dev libgl1-mesa-dri dpkg-dev

# Dear ImGui sources for cross builds (apt-get source needs a deb-src entry).
if [ ! -f "$ROOT/third_party/imgui-src/imgui_draw.cpp" ]; then
  if ! grep -rqs '^deb-src\|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    # Source entries for the archives the machine already uses.
    echo "setup: adding deb-src entries for Dear ImGui's sources"
    for gui_list in /etc/apt/sources.list.d/*.sources; do
      [ -e "$gui_list" ] || continue
      sed 's/^Types:.*/Types: deb-src/' "$gui_list" | $SUDO tee "/etc/apt/sources.list.d/corvane-src-$(basename "$gui_list")" >/dev/null
    done
    # One-line lists too; a machine may have none (then cat fails: not an error).
    gui_src_lines=$( { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
      sed -n 's/^deb /deb-src /p')
    if [ -n "$gui_src_lines" ]; then
      echo "$gui_src_lines" | $SUDO tee /etc/apt/sources.list.d/corvane-src.list >/dev/null
    fi
    APT_UPDATED=0
  fi
  apt_update_once
  gui_tmp=$(mktemp -d)
  if ! (cd "$gui_tmp" && apt-get source -qq --download-only imgui >/dev/null 2>&1 &&
        dpkg-source -x --no-check imgui_*.dsc src >/dev/null); then
    echo "setup: could not fetch Dear ImGui's source package (apt-get source imgui)" >&2
    exit 1
  fi
  mkdir -p "$ROOT/third_party/imgui-src"
  cp "$gui_tmp"/src/*.cpp "$gui_tmp"/src/*.h "$ROOT/third_party/imgui-src/"
  rm -rf "$gui_tmp"
fi

# Fonts from the npm registry, unpacked into third_party/fonts/.
if ! command -v npm >/dev/null 2>&1; then need_packages nodejs npm; fi
gui_fonts="$ROOT/third_party/fonts"
gui_fetch_font() {  # package, file inside the package, name to store
  [ -s "$gui_fonts/$3" ] && return 0
  local tmp; tmp=$(mktemp -d)
  if ! (cd "$tmp" && npm pack --silent "$1" >/dev/null 2>&1 && tar -xzf ./*.tgz); then
    echo "setup: could not fetch $1 from the npm registry (npm pack $1)" >&2
    rm -rf "$tmp"
    return 1
  fi
  if [ ! -s "$tmp/package/$2" ]; then echo "setup: $2 not found in $1" >&2; rm -rf "$tmp"; return 1; fi
  cp "$tmp/package/$2" "$gui_fonts/$3"
  rm -rf "$tmp"
}
mkdir -p "$gui_fonts"
gui_fetch_font @expo-google-fonts/montserrat@0.4.2 900Black/Montserrat_900Black.ttf Montserrat-Black.ttf
gui_fetch_font @expo-google-fonts/montserrat@0.4.2 700Bold/Montserrat_700Bold.ttf Montserrat-Bold.ttf
gui_fetch_font @expo-google-fonts/montserrat@0.4.2 400Regular/Montserrat_400Regular.ttf Montserrat-Regular.ttf
gui_fetch_font @expo-google-fonts/text-me-one@0.1.0 TextMeOne_400Regular.ttf TextMeOne-Regular.ttf
gui_fetch_font @fontsource/montserrat@5.3.0 LICENSE OFL.txt
