# The macOS editor view's test host: plain Objective-C (gobjc), X screenshots
# saved as PNG, and xdotool for real X input.
need_packages gobjc libx11-dev libpng-dev xdotool
