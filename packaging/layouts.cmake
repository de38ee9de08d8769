# Where an install puts the binary, the asset tree and the files desktops
# look for (menu entry, icons, metainfo, manual), relative to its prefix.
# `make install` and `cmake --install` lay a prefix out as programs usually are
# (the "prefix" layout); the Debian package lays it out as Debian lays out
# games (the "debian" layout, installed only when asked for by name). The
# binary knows both, so it finds its assets under either.
include(GNUInstallDirs)
set(FLIPSIDE_LAYOUTS prefix debian)
set(FLIPSIDE_prefix_BINDIR ${CMAKE_INSTALL_BINDIR})
set(FLIPSIDE_prefix_DATADIR ${CMAKE_INSTALL_DATADIR}/flipside)
set(FLIPSIDE_prefix_SHAREDIR ${CMAKE_INSTALL_DATADIR})
set(FLIPSIDE_debian_BINDIR games)
set(FLIPSIDE_debian_DATADIR share/games/flipside)
set(FLIPSIDE_debian_SHAREDIR share)
