// The trait list of a character: what adding a typed trait does to it.

/** The list after adding `typed`: trimmed, and only when not blank and not already there (case counts). */
export function withTrait(traits: readonly string[], typed: string): string[] {
  const trait = typed.trim();
  if (trait === "" || traits.includes(trait)) return [...traits];
  return [...traits, trait];
}

export function withoutTrait(traits: readonly string[], trait: string): string[] {
  return traits.filter((each) => each !== trait);
}
