# The control library's portable core: the scroll bar's arithmetic and the edit's model,
# plain C++ without a Windows header. Shared by the MinGW build (odctrls/CMakeLists.txt) and the native build.
set(ODCTRLS_CORE_SOURCES
  ODEditCore.cpp
  ScrollBarModel.cpp
)
