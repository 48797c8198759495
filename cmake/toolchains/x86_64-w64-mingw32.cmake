# 64-bit Windows with Debian's mingw-w64, posix-thread variant (the win32-thread
# variant has no std::mutex, which juce_core needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MQRV_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MQRV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MQRV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MQRV_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MQRV_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MQRV_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${MQRV_MINGW_TRIPLE}-strip CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${MQRV_MINGW_TRIPLE}-objdump CACHE FILEPATH "")

# Libraries and headers come from the cross root and from the folder of
# cross-built dependencies; programs from the host.
set(MQRV_WINDOWS_DEPS_PREFIX "" CACHE PATH "Prefix of the cross-built static libraries")
set(CMAKE_FIND_ROOT_PATH /usr/${MQRV_MINGW_TRIPLE} ${MQRV_WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Static C and C++ runtimes, so the DLLs need only the system's own libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine runs the cross-built test programs.
set(CMAKE_CROSSCOMPILING_EMULATOR wine CACHE STRING "")
