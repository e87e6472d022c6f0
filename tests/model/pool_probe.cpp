// Built by the test model_pool_under_clang_asan with clang and
// AddressSanitizer: the element pool must step aside there, as it does under
// gcc, so that the sanitizer sees every element.
#include "model/DSStructure.h"

#include <cstdio>

int main()
{
    if (TBaseStructure::UsesPool()) {
        std::puts("the element pool is in use under AddressSanitizer");
        return 1;
    }
    std::puts("every element is an allocation of its own");
    return 0;
}
