// Keeps a library or test target valid while it has no sources of its own yet.
