// A stand-in for the native bridge that records every invocation as the native side would receive
// it (the argument object after JSON serialisation) and answers from a programmable responder.
// Use in a test file with: vi.mock("<path>/api/bridge", async () => (await import("<path>/test/recordingBridge")).bridgeModule);

export interface BridgeCall {
  cmd: string;
  /** The argument object as it travels: keys whose value is undefined are gone. */
  sent: Record<string, unknown> | undefined;
  body: Uint8Array | undefined;
}

type Responder = (call: BridgeCall) => unknown;

export const bridgeCalls: BridgeCall[] = [];
let responder: Responder = () => null;

/** Answers each call with the responder's value; a thrown value becomes the rejection, as the bridge's bare texts do. */
export function respondWith(next: Responder): void {
  responder = next;
}

export function resetBridge(): void {
  bridgeCalls.length = 0;
  responder = () => null;
}

export const bridgeModule = {
  invoke(cmd: string, args?: Record<string, unknown>, body?: Uint8Array): Promise<unknown> {
    const call: BridgeCall = { cmd, sent: args === undefined ? undefined : JSON.parse(JSON.stringify(args)), body };
    bridgeCalls.push(call);
    try {
      return Promise.resolve(responder(call));
    } catch (failure) {
      return Promise.reject(failure);
    }
  },
  convertFileSrc(absolutePath: string): string {
    return `asset://localhost/${encodeURIComponent(absolutePath)}`;
  },
};
