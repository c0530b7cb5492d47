// Placeholder until key storage lands.
