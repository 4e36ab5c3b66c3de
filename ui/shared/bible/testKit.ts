// Helpers for the story bible's tests: records, a per-command responder over the recording bridge,
// and picking a picture through the real upload path.
import { act, fireEvent } from "@testing-library/react";
import type { Character, CharacterRelationship, Place } from "../../api/records";
import { bridgeCalls, respondWith, type BridgeCall } from "../../test/recordingBridge";

export const PROJECT = "5f0c6f52-8e7a-4c1e-9d2b-3a4b5c6d7e8f";
const DATA_DIR = "/data/app.quorvel.tindlewick";
const STAMP = "2024-05-01T10:00:00.000000Z";

export function aCharacter(fields: Partial<Character> & { id: string; name: string }): Character {
  return {
    project_id: PROJECT,
    role: "Supporting",
    description: null,
    appearance: null,
    traits: [],
    backstory: null,
    avatar_url: null,
    created_at: STAMP,
    updated_at: STAMP,
    ...fields,
  };
}

export function aPlace(fields: Partial<Place> & { id: string; name: string }): Place {
  return {
    project_id: PROJECT,
    description: null,
    atmosphere: null,
    image_url: null,
    created_at: STAMP,
    updated_at: STAMP,
    ...fields,
  };
}

export function aRelationship(
  fields: Partial<CharacterRelationship> & { id: string; character_id: string; target_character_id: string },
): CharacterRelationship {
  return {
    type: "Ally",
    description: null,
    character_name: "",
    target_character_name: "",
    created_at: STAMP,
    updated_at: STAMP,
    ...fields,
  };
}

type Answer = (sent: Record<string, unknown>) => unknown;

/**
 * Answers each command from the table; a command not in it fails the call, so an unexpected
 * invocation shows up as a failure. The platform's file commands answer as the real ones do.
 */
export function answerCommands(table: Record<string, Answer>): void {
  respondWith(({ cmd, sent }: BridgeCall) => {
    if (cmd === "plugin:path|resolve_directory") return DATA_DIR;
    if (cmd === "plugin:path|join") return (sent!.paths as string[]).join("/");
    if (cmd.startsWith("plugin:fs|")) return null;
    const answer = table[cmd];
    if (!answer) throw `no answer for ${cmd}`;
    return answer(sent ?? {});
  });
}

/** A value that fails the call with the bridge's bare text. */
export function failWith(text: string): Answer {
  return () => {
    throw text;
  };
}

/** The application's own commands, in order, as the native side received them. */
export function commandCalls(): { cmd: string; sent: Record<string, unknown> | undefined }[] {
  return bridgeCalls.filter((call) => !call.cmd.startsWith("plugin:")).map(({ cmd, sent }) => ({ cmd, sent }));
}

export function pictureAddress(fileName: string): string {
  return `asset://localhost/${encodeURIComponent(`${DATA_DIR}/uploads/${PROJECT}/${fileName}`)}`;
}

/** Picks a picture in the dialog's picker and waits for it to be stored. */
export async function choosePicture(): Promise<void> {
  const chooser = document.querySelector('input[type="file"]') as HTMLInputElement;
  const file = new File([new Uint8Array([1, 2, 3])], "portrait.png", { type: "image/png" });
  await act(async () => {
    fireEvent.change(chooser, { target: { files: [file] } });
  });
}

/** The address the last picked picture was stored under. */
export function lastStoredPicture(): string {
  const write = [...bridgeCalls].reverse().find((call) => call.cmd === "plugin:fs|write_file");
  if (!write) throw new Error("no picture was stored");
  const path = write.sent!.path as string;
  return pictureAddress(path.slice(path.lastIndexOf("/") + 1));
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((settle) => {
    resolve = settle;
  });
  return { promise, resolve };
}
