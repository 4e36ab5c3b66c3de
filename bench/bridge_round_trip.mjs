// The bridge's round trip in the real window: the page's invoke() of a command that does not exist
// and of list_projects (an empty workspace), against a bare echo in the same web view (a second
// script message handler that answers the text it is sent, built into the benchmark's copy of the
// window, build/bin/quorvel_bridge_echo). The echo side does the page's share of the work too: it
// writes the same call text and reads the answer as JSON. Rounds of BATCH calls of each side run
// interleaved, the order turning each round; the figures are the medians of the rounds' means.
//
//   (cd tests/e2e && npm ci) && xvfb-run -a node bench/bridge_round_trip.mjs [rounds]
import path from "node:path";
import { startApp } from "../tests/e2e/lib/app.mjs";
import { median, root } from "./lib.mjs";

const ROUNDS = Number(process.argv[2] ?? 21);
const BATCH = 200;

const app = await startApp({ binary: path.join(root, "build/bin/quorvel_bridge_echo") });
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
     const names = Object.keys(sides);
     const times = Object.fromEntries(names.map((name) => [name, []]));
     for (const name of names) await sides[name]();
     for (let round = 0; round < rounds; round += 1) {
       const order = round % 2 === 0 ? names : [...names].reverse();
       for (const name of order) {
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
} finally {
  await app.quit();
}
