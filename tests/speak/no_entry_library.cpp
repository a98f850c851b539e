// A loadable library that is not an engine: it does not export DllGetClassObject.
extern "C" __attribute__((visibility("default"))) int NotAnEngine() { return 1; }
