/* A plain C program that loads the report runner library by name and calls its export, as a
 * caller without a Qt application would. Arguments: library path, then the first six texts of the
 * call (the seventh is passed as a null pointer), then how many calls to make. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

typedef const char* (*RaporGoruntule)(const char*, const char*, const char*, const char*, const char*, const char*,
                                      const char*);

int main(int argc, char** argv) {
    if (argc != 9) {
        fprintf(stderr, "usage: %s LIBRARY TEMPLATE CONNECTION SQL HIDEEDIT PRINTDIRECT NAMES TIMES\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    RaporGoruntule call = (RaporGoruntule)dlsym(library, "RAPOR_GORUNTULE");
    if (!call) {
        fprintf(stderr, "%s\n", dlerror());
        return 4;
    }
    const int times = atoi(argv[8]);
    for (int i = 0; i < times; ++i) {
        const char* result = call(argv[2], argv[3], argv[4], argv[5], argv[6], argv[7], NULL);
        if (!result || result[0] != '\0') {
            fprintf(stderr, "unexpected result\n");
            return 5;
        }
    }
    puts("ok");
    return 0;
}
