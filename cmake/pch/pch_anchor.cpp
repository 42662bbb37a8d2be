// Does nothing; it gives this translation unit one external symbol.
void posPrecompiledHeaderAnchor() {}
