// Record ids and upload names: random version-4 UUIDs in lowercase hyphenated text.

function randomHexDigit(): number {
  if (typeof crypto !== "undefined" && typeof crypto.getRandomValues === "function") {
    return crypto.getRandomValues(new Uint8Array(1))[0] & 0x0f;
  }
  return Math.floor(Math.random() * 16);
}

export function newUuid(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") {
    return crypto.randomUUID().toLowerCase();
  }
  return "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".replace(/[xy]/g, (slot) => {
    const digit = randomHexDigit();
    return (slot === "x" ? digit : (digit & 0x3) | 0x8).toString(16);
  });
}
