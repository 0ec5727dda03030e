// Returns 0 without reading or changing any state.
int game_placeholder() { return 0; }
