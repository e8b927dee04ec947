// Preloaded into the processes of the sanitizer test run: dlclose keeps the
// library mapped. Mesa's GL loader unloads its driver before the leak check
// at exit, and a leak inside an unloaded module shows only as
// "<unknown module>", which no suppression can name. With the driver kept,
// its leaks carry the driver's name and frames, and the suppression file
// names them for what they are.
extern "C" __attribute__((visibility("default"))) int dlclose(void *)
{
    return 0;
}
