// Holds the typed command map to the native command table: the build writes, for each registered
// command, the argument keys its handler reads (tests/command_keys), and this compares them.
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { COMMAND_ARGUMENT_KEYS } from "./commandMap";
import { NOT_REGISTERED_COMMANDS } from "./unavailable";

interface NativeCommand {
  keys: string[];
  complete: boolean;
}

// Built from this file's own path: the bundler would take a literal new URL(..., import.meta.url) for an asset.
const listing = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../build/command-keys.json");

function nativeCommands(): Record<string, NativeCommand> {
  if (!existsSync(listing)) {
    throw new Error(`${listing} is missing: build the native side first (bash scripts/build.sh)`);
  }
  return (JSON.parse(readFileSync(listing, "utf8")) as { commands: Record<string, NativeCommand> }).commands;
}

const mapped = COMMAND_ARGUMENT_KEYS as Record<string, readonly string[]>;

describe("the command map against the native command table", () => {
  const native = nativeCommands();

  it("every native command was probed to the end of its argument decoding", () => {
    expect(Object.keys(native).filter((name) => !native[name].complete)).toEqual([]);
  });

  it("every native command has a typed entry", () => {
    expect(Object.keys(native).filter((name) => !(name in mapped))).toEqual([]);
  });

  it("a typed entry the native table lacks is a known unregistered one", () => {
    const absent = Object.keys(mapped).filter((name) => !(name in native));
    expect(absent.filter((name) => !NOT_REGISTERED_COMMANDS.has(name))).toEqual([]);
  });

  it("names on both sides take exactly the same argument keys", () => {
    const differing = Object.keys(mapped)
      .filter((name) => name in native)
      .map((name) => ({ name, map: [...mapped[name]].sort(), native: [...native[name].keys].sort() }))
      .filter((entry) => entry.map.join(",") !== entry.native.join(","));
    expect(differing).toEqual([]);
  });
});
