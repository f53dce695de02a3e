// The whole of one library linked with nothing but what it states it needs:
// a symbol it uses from a library it does not link fails this link.
// Weak, so that a library holding a main() of its own keeps it.
__attribute__((weak)) int main() {
    return 0;
}
