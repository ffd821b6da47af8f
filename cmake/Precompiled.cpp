// The precompiled header's own target: it compiles the header for the others.
