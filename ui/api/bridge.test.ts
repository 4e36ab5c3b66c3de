import { afterEach, describe, expect, it, vi } from "vitest";
import { invoke } from "./bridge";

type Post = (message: string) => Promise<unknown>;

const KEY = "0123456789abcdef0123456789abcdef";

function installHandler(post: Post | undefined, key: string | undefined = KEY): ReturnType<typeof vi.fn> {
  const postMessage = vi.fn(post ?? (() => Promise.resolve(undefined)));
  const target = window as unknown as Record<string, unknown>;
  target.webkit = post === undefined ? undefined : { messageHandlers: { quorvel: { postMessage } } };
  target.__quorvelBridgeKey = key;
  return postMessage;
}

/** How the call settled, so that a resolve and a reject can be told apart in one assertion. */
async function outcome(call: Promise<unknown>): Promise<{ ok: unknown } | { rejected: unknown; type: string }> {
  try {
    return { ok: await call };
  } catch (reason) {
    return { rejected: reason, type: typeof reason };
  }
}

afterEach(() => {
  const target = window as unknown as Record<string, unknown>;
  delete target.webkit;
  delete target.__quorvelBridgeKey;
  vi.unstubAllGlobals();
});

describe("invoke through the message handler", () => {
  it.each<[string, Post, { ok: unknown } | { rejected: unknown; type: string }]>([
    ["a value", () => Promise.resolve('{"ok":[1,{"a":"b"}]}'), { ok: [1, { a: "b" }] }],
    ["null", () => Promise.resolve('{"ok":null}'), { ok: null }],
    ["text outside Latin-1", () => Promise.resolve('{"ok":"B\\u00f6k \\ud83d\\ude00 \u65e5"}'), { ok: "Bök 😀 日" }],
    [
      "an error",
      () => Promise.resolve('{"err":"Command x not found"}'),
      { rejected: "Command x not found", type: "string" },
    ],
    [
      "an error that is not text",
      () => Promise.resolve('{"err":{"code":1}}'),
      { rejected: "[object Object]", type: "string" },
    ],
    ["no text", () => Promise.resolve(42), { rejected: "the native side answered without a reply", type: "string" }],
    ["a refusal", () => Promise.reject(new Error("boom")), { rejected: "boom", type: "string" }],
    ["a refusal as text", () => Promise.reject("gone"), { rejected: "gone", type: "string" }],
    [
      "a throw",
      () => {
        throw new Error("posted nothing");
      },
      { rejected: "posted nothing", type: "string" },
    ],
  ])("an answer of %s settles the call", async (_, post, expected) => {
    installHandler(post);
    expect(await outcome(invoke("get_scene", { id: "s1" }))).toEqual(expected);
  });

  it.each(["not json", "null", "7"])("an answer %j that is no envelope rejects with text", async (answer) => {
    installHandler(() => Promise.resolve(answer));
    const settled = await outcome(invoke("get_scene"));
    expect(settled).toMatchObject({ type: "string" });
    expect((settled as { rejected: string }).rejected).not.toBe("");
  });

  it("sends the name, the arguments without undefined keys and the key, as text", async () => {
    const post = installHandler(() => Promise.resolve('{"ok":true}'));
    await invoke("update_scene", { id: "s1", title: undefined, mood: null });
    await invoke("list_projects");
    expect(post.mock.calls.map(([message]) => JSON.parse(message as string))).toEqual([
      { cmd: "update_scene", args: { id: "s1", mood: null }, key: KEY },
      { cmd: "list_projects", args: {}, key: KEY },
    ]);
  });

  it("rejects with text, sending nothing, when the arguments cannot be written", async () => {
    const post = installHandler(() => Promise.resolve('{"ok":true}'));
    const settled = await outcome(invoke("update_scene", { id: 1n }));
    expect(settled).toMatchObject({ type: "string" });
    expect(post).not.toHaveBeenCalled();
  });

  it("rejects with text when the page has no bridge", async () => {
    installHandler(undefined);
    expect(await outcome(invoke("list_projects"))).toEqual({
      rejected: "the native bridge is not available",
      type: "string",
    });
  });
});

describe("invoke with raw bytes", () => {
  it.each<[string, () => Promise<Response>, { ok: unknown } | { rejected: unknown; type: string }]>([
    ["a value", () => Promise.resolve(new Response('{"ok":null}')), { ok: null }],
    [
      "an error",
      () => Promise.resolve(new Response('{"err":"forbidden path: /x"}')),
      { rejected: "forbidden path: /x", type: "string" },
    ],
    [
      "a failed request",
      () => Promise.reject(new TypeError("Load failed")),
      { rejected: "Load failed", type: "string" },
    ],
  ])("an answer of %s settles the call", async (_, answer, expected) => {
    const post = installHandler(() => Promise.resolve('{"ok":"not this way"}'));
    const fetched = vi.fn(answer);
    vi.stubGlobal("fetch", fetched);
    const bytes = new Uint8Array([1, 2, 3]);
    expect(await outcome(invoke("plugin:fs|write_file", { path: "a b.png" }, bytes))).toEqual(expected);
    expect(post).not.toHaveBeenCalled();
    const [address, init] = fetched.mock.calls[0] as unknown as [string, RequestInit];
    const headers = init.headers as Record<string, string>;
    expect([address, init.method, init.body]).toEqual(["/.bridge/invoke", "POST", bytes]);
    expect(JSON.parse(decodeURIComponent(headers["Quorvel-Invoke"]))).toEqual({
      cmd: "plugin:fs|write_file",
      args: { path: "a b.png" },
      key: KEY,
    });
  });
});
