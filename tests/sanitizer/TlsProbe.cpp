// A module with a block of thread-local storage. Loaded at run time, it has no place in the threads'
// static TLS: the dynamic loader allocates each thread's block on the heap when the thread first uses it.

namespace {

thread_local unsigned char block[48];

} // namespace

// The calling thread's block.
extern "C" __attribute__((visibility("default"))) void* tarvolin_tls_block() {
    return block;
}
