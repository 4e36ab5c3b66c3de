// Page-side glue to the native window shell.
//
// A call is JSON text {cmd, args, key} posted to the shell's script message
// handler; the answer is JSON text {ok: value} or {err: text}. Calls that carry
// raw bytes (write_file) go as a POST to the page's own origin instead, the
// JSON text in a header and the bytes as the body, because typed arrays do not
// survive the message handler. The key is given by the shell to the top frame
// of our own pages only.

const MESSAGE_HANDLER = "quorvel";
const INVOKE_PATH = "/.bridge/invoke";
const INVOKE_HEADER = "Quorvel-Invoke";
const KEY_GLOBAL = "__quorvelBridgeKey";

interface MessageHandler {
  postMessage(message: string): Promise<unknown>;
}

type Envelope = { ok: unknown } | { err: unknown };

function messageHandler(): MessageHandler | undefined {
  const webkit = (window as unknown as { webkit?: { messageHandlers?: Record<string, MessageHandler> } }).webkit;
  return webkit?.messageHandlers?.[MESSAGE_HANDLER];
}

function bridgeKey(): string | undefined {
  const key = (window as unknown as Record<string, unknown>)[KEY_GLOBAL];
  return typeof key === "string" ? key : undefined;
}

/** Whatever went wrong, as the bare text the callers expect. */
function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

/** Settles a call with its answer: the envelope's value, or its error as bare text. */
function settle<T>(answer: unknown, resolve: (value: T) => void, reject: (reason: string) => void): void {
  if (typeof answer !== "string") return reject("the native side answered without a reply");
  try {
    const envelope = JSON.parse(answer) as Envelope;
    if ("err" in envelope) return reject(errorText(envelope.err));
    resolve(envelope.ok as T);
  } catch (error) {
    // Text that is not JSON, or JSON that is not an object.
    reject(errorText(error));
  }
}

function send(message: string, body?: Uint8Array): Promise<unknown> {
  if (body === undefined) {
    const handler = messageHandler();
    if (!handler) return Promise.reject("the native bridge is not available");
    return handler.postMessage(message);
  }
  return fetch(INVOKE_PATH, {
    method: "POST",
    headers: { [INVOKE_HEADER]: encodeURIComponent(message), "Content-Type": "application/octet-stream" },
    // The bytes as they are; a shared buffer is copied first, as fetch requires.
    body: body.buffer instanceof ArrayBuffer ? (body as Uint8Array<ArrayBuffer>) : new Uint8Array(body),
  }).then((response) => response.text());
}

/**
 * Invokes a native command. Resolves with its JSON answer; rejects with the bare
 * error text (a string, never an Error). Keys whose value is undefined are left
 * out; `body` travels as raw bytes.
 */
export function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>, body?: Uint8Array): Promise<T> {
  // One promise settled directly, without throwing: a refused call is common
  // (unknown names, validation errors) and every throw and extra promise hop
  // shows in the round trip.
  return new Promise<T>((resolve, reject) => {
    let sent: Promise<unknown>;
    try {
      sent = send(JSON.stringify({ cmd, args: args ?? {}, key: bridgeKey() }), body);
    } catch (error) {
      return reject(errorText(error));
    }
    sent.then(
      (answer) => settle(answer, resolve, reject),
      (error: unknown) => reject(errorText(error)),
    );
  });
}

/** The asset-protocol address of a file: "asset://localhost/" + the whole path as one URI component. */
export function convertFileSrc(absolutePath: string): string {
  return "asset://localhost/" + encodeURIComponent(absolutePath);
}
