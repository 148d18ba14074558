// The main form (placeholder until the form lands).
