# Where `cmake --install` and the Windows packages put things: everything in
# one folder, no bin\ or share\ below it. The window finds its icon,
# catalogues and Tcl/Tk's script library beside its executable there.
set(CMAKE_INSTALL_BINDIR .)
set(VORLIX_INSTALL_DATADIR .)
