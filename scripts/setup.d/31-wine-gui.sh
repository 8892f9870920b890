# What wine's Direct3D 9 (wined3d on OpenGL) and the wine editor tests need:
# the 32-bit GL and X libraries (without libgl1:i386 Direct3DCreate9 returns
# null), and xdotool for real X input. Needs the i386 architecture of 30-cross.
need_packages libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 \
  libxrandr2:i386 libxrender1:i386 libxcursor1:i386 libxi6:i386 libxcomposite1:i386 \
  libxfixes3:i386 libxinerama1:i386 libxxf86vm1:i386 xdotool
