// Placeholder until block transfer lands.
