// The one source of engine_test_pch: the target exists to build the precompiled header that every
// test program reuses.
