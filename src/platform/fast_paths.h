// Fast paths of the platform layer; a build with KAVORI_FAST_PATHS=0 takes the plain way everywhere,
// so the tests can show that both agree.
#pragma once
#ifndef KAVORI_FAST_PATHS
#define KAVORI_FAST_PATHS 1
#endif
