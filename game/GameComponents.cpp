// Anchor of the game's object library; each component registers itself from its own file.
