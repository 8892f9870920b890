# The Audio Unit host's view cases: X screenshots (Xlib, PNG through zlib) and
# real X input with xdotool.
need_packages libx11-dev zlib1g-dev xdotool
