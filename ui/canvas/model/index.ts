// The canvas model: pure functions from the whole-project data to cards and lines, and back.
export * from "./colors";
export * from "./edges";
export * from "./nodes";
export * from "./positions";
export * from "./records";
export * from "./types";
