// Starts the real app under WebKitWebDriver and drives it.
//
//   const app = await startApp();            // fresh XDG_DATA_HOME
//   await app.invoke("list_projects");       // runs the page's own invoke()
//   await ok(app.invoke("list_projects"));   // its value, or a failed assertion
//   const again = await app.restart();       // same data folder
//   await again.quit();
//
// The app binary is $QUORVEL_APP or build/bin/quorvel-tindlewick. Each app gets
// its own WebKitWebDriver on a free port; the driver starts the app with
// "--automation" and passes its environment on, which is how XDG_DATA_HOME
// reaches it.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtemp, readFile } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder } from "selenium-webdriver";
import ts from "typescript";
import { waitFor } from "./wait.mjs";

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const appBinary = process.env.QUORVEL_APP ?? path.join(repoRoot, "build/bin/quorvel-tindlewick");
export const appIdentifier = "app.quorvel.tindlewick";
export const pageOrigin = "quorvel://localhost";
const browserName = "quorvel-tindlewick";

export async function freshDataHome() {
  return mkdtemp(path.join(tmpdir(), "quorvel-e2e-"));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function waitForDriver(url, driverProcess) {
  const answers = async () => {
    if (driverProcess.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${driverProcess.exitCode}`);
    // A refused connection: not listening yet.
    return fetch(`${url}/status`).then(
      (response) => response.ok,
      () => false,
    );
  };
  return waitFor(null, answers, 30_000, "WebKitWebDriver to start", 100);
}

let bridgeSource;

// The page's own bridge (ui/api/bridge.ts), compiled to a function body that
// defines `exports.invoke` and `exports.convertFileSrc`.
export async function bridgeScript() {
  if (!bridgeSource) {
    const source = await readFile(path.join(repoRoot, "ui/api/bridge.ts"), "utf8");
    bridgeSource = ts.transpileModule(source, {
      compilerOptions: { module: ts.ModuleKind.CommonJS, target: ts.ScriptTarget.ES2020 },
    }).outputText;
  }
  return bridgeSource;
}

/** Runs `body` in the page with `bridge` (the compiled bridge's exports) and `done` (the async callback). */
async function runWithBridge(driver, body, ...args) {
  const script = `
    const done = arguments[arguments.length - 1];
    const bridgeArgs = Array.prototype.slice.call(arguments, 0, arguments.length - 1);
    const exports = {};
    (function (exports) { ${await bridgeScript()} })(exports);
    const bridge = exports;
    (async function () { ${body} }).apply(null, bridgeArgs).then(done, (error) => done({ scriptError: String(error) }));`;
  return driver.executeAsyncScript(script, ...args);
}

/** The value of an invoke answer, failing with the whole answer when it is not {ok: value}. */
export async function ok(reply) {
  const answer = await reply;
  assert.ok("ok" in answer, JSON.stringify(answer));
  return answer.ok;
}

/**
 * Starts the app with a fresh data folder (or `dataHome`). `binary` replaces the
 * app for the driver (a wrapper, say); `env` adds to the app's environment.
 */
export async function startApp({ dataHome, binary = appBinary, env = {} } = {}) {
  const home = dataHome ?? (await freshDataHome());
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: { ...process.env, ...env, XDG_DATA_HOME: home },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  driverProcess.stdout.on("data", (chunk) => (output += chunk));
  driverProcess.stderr.on("data", (chunk) => (output += chunk));
  let driver;
  try {
    await waitForDriver(url, driverProcess);
    driver = await new Builder()
      .usingServer(url)
      .withCapabilities({
        browserName,
        "webkitgtk:browserOptions": { binary, args: ["--automation"] },
      })
      .build();
    await driver.manage().setTimeouts({ script: 30_000 });
  } catch (error) {
    driverProcess.kill();
    throw new Error(`${error.message}\n${output}`);
  }

  const app = {
    driver,
    dataHome: home,
    appDataDir: path.join(home, appIdentifier),
    output: () => output,

    /** Invokes through the page's bridge: {ok: value} or {rejected: reason, type: typeof reason}. */
    invoke(cmd, args, bytes) {
      return runWithBridge(
        driver,
        `const [cmd, args, bytes] = arguments;
         try {
           const value = await bridge.invoke(cmd, args ?? undefined, bytes ? new Uint8Array(bytes) : undefined);
           return { ok: value === undefined ? null : value };
         } catch (reason) {
           return { rejected: reason instanceof Error ? reason.message : reason, type: typeof reason };
         }`,
        cmd,
        args ?? null,
        bytes ? Array.from(bytes) : null,
      );
    },

    /** Runs an async function body in the page; `bridge` and `arguments` are in scope. */
    run(body, ...args) {
      return runWithBridge(driver, body, ...args);
    },

    async quit() {
      try {
        await driver.quit();
      } finally {
        driverProcess.kill();
        // A driver ended by a signal has no exit code, only a signal code; a second quit must not wait for it again.
        const ended = () => driverProcess.exitCode !== null || driverProcess.signalCode !== null;
        await new Promise((resolve) => (ended() ? resolve() : driverProcess.once("exit", resolve)));
      }
    },

    /** Quits and starts the app again on the same data folder. */
    async restart() {
      await app.quit();
      return startApp({ dataHome: home, binary, env });
    },
  };
  return app;
}
