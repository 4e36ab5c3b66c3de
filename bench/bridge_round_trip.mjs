// The bridge's round trip in the real window: the page's invoke() of a command that does not exist
// and of list_projects (an empty workspace), against a bare echo in the same web view (a second
// script message handler that answers the text it is sent, built into the benchmark's copy of the
// window, build/bin/quorvel_bridge_echo). The echo side does the page's share of the work too: it
// writes the same call text and reads the answer as JSON. Rounds of BATCH calls of each side run
// interleaved, each round in the next of the six orders, so every side follows every other as
// often; the figures are the medians of the rounds' means.
//
// Then the large reply: the whole-project read of a project of SCENES scenes (seeded through the
// headless runner before the window starts) against the echo of a text of the same size, read as
// JSON too; beside them the read alone in the runner and the page's JSON.parse of the reply.
//
//   (cd tests/e2e && npm ci) && xvfb-run -a node bench/bridge_round_trip.mjs [rounds] [scenes]
import path from "node:path";
import { appIdentifier, freshDataHome, startApp } from "../tests/e2e/lib/app.mjs";
import { median, root, runnerCalls, seedCanvasProject } from "./lib.mjs";

const ROUNDS = Number(process.argv[2] ?? 21);
const SCENES = Number(process.argv[3] ?? 10_000);
const LARGE_ROUNDS = 9;
const BATCH = 200;
const home = await freshDataHome();
const appDataDir = path.join(home, appIdentifier);
// Typographic quotes and dashes in every scene, as the editor writes them.
const projectId =
  SCENES > 0 ? seedCanvasProject(appDataDir, SCENES, { content: "<p>The tide came in \u2014 the keeper\u2019s lantern burned.</p>" }) : null;
// The read alone: what a runner of five reads takes beyond one of a single read, per read.
let readAloneMs = null;
if (projectId) {
  const read = { cmd: "fetch_canvas_data", args: { projectId } };
  const once = [];
  const five = [];
  for (let round = 0; round < 3; round += 1) {
    once.push(runnerCalls(appDataDir, [read]).ms);
    five.push(runnerCalls(appDataDir, [read, read, read, read, read]).ms);
  }
  readAloneMs = (median(five) - median(once)) / 4;
}

const app = await startApp({ dataHome: home, binary: path.join(root, "build/bin/quorvel_bridge_echo") });
try {
  const times = await app.run(
    `const [rounds, batch] = arguments;
     const key = window.__quorvelBridgeKey;
     const echo = window.webkit.messageHandlers.echo;
     const sides = {
       async echo() {
         for (let i = 0; i < batch; i += 1) {
           JSON.parse(await echo.postMessage(JSON.stringify({ cmd: "no_such_command", args: {}, key })));
         }
       },
       async unknown() {
         for (let i = 0; i < batch; i += 1) {
           try {
             await bridge.invoke("no_such_command", {});
             throw new Error("an unknown command answered");
           } catch (reason) {
             if (typeof reason !== "string") throw reason;
           }
         }
       },
       async list() {
         for (let i = 0; i < batch; i += 1) await bridge.invoke("list_projects", {});
       },
     };
     const [a, b, c] = Object.keys(sides);
     const orders = [[a, b, c], [c, b, a], [b, c, a], [a, c, b], [c, a, b], [b, a, c]];
     const times = Object.fromEntries(orders[0].map((name) => [name, []]));
     for (const name of orders[0]) await sides[name]();
     for (let round = 0; round < rounds; round += 1) {
       for (const name of orders[round % orders.length]) {
         const start = performance.now();
         await sides[name]();
         times[name].push((performance.now() - start) / batch);
       }
     }
     return times;`,
    ROUNDS,
    BATCH,
  );
  if (times.scriptError) throw new Error(times.scriptError);
  const echo = median(times.echo);
  console.log(`bridge round trip, median of ${ROUNDS} rounds of ${BATCH} calls; bare echo ${echo.toFixed(3)} ms`);
  for (const [name, label] of [
    ["unknown", "unknown command"],
    ["list", "list_projects (empty)"],
  ]) {
    const value = median(times[name]);
    console.log(
      `  ${label.padEnd(24)} ${value.toFixed(3).padStart(8)} ms   ratio to bare echo ${(value / echo).toFixed(2)}`,
    );
  }

  if (projectId) {
    const large = await app.run(
      `const [rounds, projectId] = arguments;
       const echo = window.webkit.messageHandlers.echo;
       // The text the page is sent, to echo one of the same size and to time its parse.
       const text = await window.webkit.messageHandlers.quorvel.postMessage(
         JSON.stringify({ cmd: "fetch_canvas_data", args: { projectId }, key: window.__quorvelBridgeKey }),
       );
       const times = { read: [], echo: [], parse: [], bytes: new TextEncoder().encode(text).length, scenes: 0 };
       for (let round = 0; round < rounds; round += 1) {
         for (const side of round % 2 === 0 ? ["read", "echo"] : ["echo", "read"]) {
           const start = performance.now();
           if (side === "read") times.scenes = (await bridge.invoke("fetch_canvas_data", { projectId })).scenes.length;
           else JSON.parse(await echo.postMessage(text));
           times[side].push(performance.now() - start);
         }
         const start = performance.now();
         JSON.parse(text);
         times.parse.push(performance.now() - start);
       }
       return times;`,
      LARGE_ROUNDS,
      projectId,
    );
    if (large.scriptError) throw new Error(large.scriptError);
    if (large.scenes !== SCENES) throw new Error(`the read answered ${large.scenes} scenes`);
    const read = median(large.read);
    const echoed = median(large.echo);
    const megabytes = (large.bytes / 1e6).toFixed(1);
    console.log(`whole-project read, ${SCENES} scenes (${megabytes} MB reply), median of ${LARGE_ROUNDS} rounds`);
    console.log(`  invoke(fetch_canvas_data) ${read.toFixed(0).padStart(6)} ms   ratio to the echo ${(read / echoed).toFixed(2)}`);
    console.log(`  echo of the same text     ${echoed.toFixed(0).padStart(6)} ms (there and back)`);
    console.log(`  the read alone in the runner ${readAloneMs.toFixed(0)} ms; the page's JSON.parse ${median(large.parse).toFixed(0)} ms`);
  }
} finally {
  await app.quit();
}
