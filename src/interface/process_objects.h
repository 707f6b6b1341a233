// The library's process-wide objects and buffers, alive from load to unload.
#pragma once

#include "platform/path_size.h"
#include "platform/platform.h"

class ProductsInfo;
class GeneralInfo;

ProductsInfo& TheProductsInfo();
GeneralInfo& TheGeneralInfo();

// Copies of the paths given to the two initialisations. Storages keep pointers
// into them, so they live as long as the library and are overwritten in place.
struct PathBuffers {
    char szGeneralPath1[kPathSize];
    char szGeneralPath2[kPathSize];
    char szProductPath1[kPathSize];
    char szProductPath2[kPathSize];
};
PathBuffers& ThePathBuffers();

// The entry point's work, shared by DllMain and the host build's stand-in.
void OnProcessAttach(HINSTANCE hInstance);
void OnProcessDetach();
#ifdef _WIN32
// A thread's start or end, seen under the loader lock.
void OnThreadAttach();
void OnThreadDetach();
#endif
HINSTANCE TheModuleHandle();
