// Page-side glue to the native window shell. Placeholder until the shell's bridge lands.

export function invoke<T = unknown>(_cmd: string, _args?: Record<string, unknown>, _body?: Uint8Array): Promise<T> {
  return Promise.reject("bridge not ready");
}

export function convertFileSrc(_absolutePath: string): string {
  throw new Error("bridge not ready");
}
