// Static checks of the native sources, after a build (they read
// build/compile_commands.json, or build/per-file's when the build batched
// its sources, QUORVEL_TEST_BUILD=1):
//
//   node scripts/check-native.mjs threads   clang's thread-safety analysis, a
//                                           syntax-only pass over src/ and config/
//   node scripts/check-native.mjs format    clang-format over every native file
//   node scripts/check-native.mjs tidy      clang-tidy (.clang-tidy) over every
//                                           translation unit of src/ and config/,
//                                           each header through the sources
//                                           that include it
//   node scripts/check-native.mjs tidy threads
//                                           both, in one parse of each unit: the
//                                           thread-safety findings come out of
//                                           clang-tidy as clang-diagnostic ones
//
// The whole tree is held to the committed .clang-format and .clang-tidy, so
// the format and tidy checks run the one version those files were written
// for: Debian 12's clang-format and clang-tidy, version 14. A machine with
// another version stops with a text naming the one wanted.
// Exits 1 when there is a finding, printing every one.
import { spawn, execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { availableParallelism } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const nativeFolders = ["src/", "config/", "tests/", "bench/"];
const appFolders = ["src/", "config/"];
// The processors this process may run on (a taskset pin counts), at most four.
const jobs = Math.max(1, Math.min(availableParallelism(), 4));
const wantedVersion = 14;

function git(...args) {
  return execFileSync("git", args, { cwd: root, encoding: "utf8" });
}

// The build tree whose compile commands name every source file on its own.
const perFile = existsSync(path.join(root, "build", "per-file", "compile_commands.json"));
const database = perFile ? "build/per-file" : "build";

// The compile commands of our own translation units, by path from the root.
function compileCommands() {
  const file = path.join(root, database, "compile_commands.json");
  if (!existsSync(file)) throw new Error(`${database}/compile_commands.json is missing: build first`);
  const commands = new Map();
  for (const entry of JSON.parse(readFileSync(file, "utf8"))) {
    const relative = path.relative(root, path.resolve(entry.directory, entry.file));
    if (!relative.startsWith("..")) commands.set(relative, entry);
  }
  return commands;
}

// Splits a compile command line as a POSIX shell would for the quoting CMake writes.
function splitCommand(line) {
  const words = [];
  let word = "";
  let quote = null;
  let started = false;
  for (let i = 0; i < line.length; ++i) {
    const c = line[i];
    if (quote) {
      if (c === quote) quote = null;
      else if (c === "\\" && quote === '"' && i + 1 < line.length) word += line[++i];
      else word += c;
    } else if (c === '"' || c === "'") {
      quote = c;
      started = true;
    } else if (c === "\\" && i + 1 < line.length) {
      word += line[++i];
      started = true;
    } else if (/\s/.test(c)) {
      if (started) words.push(word);
      word = "";
      started = false;
    } else {
      word += c;
      started = true;
    }
  }
  if (started) words.push(word);
  return words;
}

function run(program, args) {
  return new Promise((resolve) => {
    const child = spawn(program, args, { cwd: root });
    let output = "";
    child.stdout.on("data", (data) => (output += data));
    child.stderr.on("data", (data) => (output += data));
    child.on("close", (status) => resolve({ status, output }));
    child.on("error", (error) => resolve({ status: 127, output: String(error) }));
  });
}

// Runs `task` over `items`, `jobs` at a time; returns the failures' outputs.
async function each(items, task) {
  const failures = [];
  let next = 0;
  async function worker() {
    while (next < items.length) {
      const item = items[next++];
      const { status, output } = await task(item);
      if (status !== 0) failures.push(`${item}:\n${output.trim()}`);
    }
  }
  await Promise.all(Array.from({ length: jobs }, worker));
  return failures;
}

function appSources(commands) {
  return [...commands.keys()].filter((file) => appFolders.some((folder) => file.startsWith(folder))).sort();
}

async function checkThreads() {
  const commands = compileCommands();
  const sources = appSources(commands);
  return each(sources, (file) => {
    const entry = commands.get(file);
    const words = entry.arguments ?? splitCommand(entry.command);
    const args = [];
    for (let i = 1; i < words.length; ++i) {
      if (words[i] === "-o" || words[i] === "-MT" || words[i] === "-MF") ++i;
      else if (words[i] !== "-MD" && words[i] !== "-c" && words[i] !== entry.file) args.push(words[i]);
    }
    return run("clang++", [...args, "-fsyntax-only", "-Wno-everything", "-Wthread-safety", "-Werror",
      path.resolve(entry.directory, entry.file)]);
  });
}

// The program for `tool` at the wanted version: its versioned name when
// installed, else the plain one, checked by what it says it is. Stops the
// check when there is none.
async function pinnedTool(tool) {
  let problem = "is not installed";
  for (const program of [`${tool}-${wantedVersion}`, tool]) {
    const { status, output } = await run(program, ["--version"]);
    if (status === 127) continue;
    const found = /version (\d+)\./.exec(output);
    if (status === 0 && found && Number(found[1]) === wantedVersion) return program;
    problem = `is version ${found ? found[1] : "unknown"} (${program})`;
    break;
  }
  console.error(`check-native: ${tool} ${problem}; the checks want ${tool} ${wantedVersion}, ` +
    `Debian 12's ${tool} package (scripts/install-deps.sh installs it)`);
  process.exit(1);
}

// Every native source and header the repository holds, new files included.
function nativeFiles() {
  const listed = git("ls-files", "--cached", "--others", "--exclude-standard", "--", ...nativeFolders);
  return [...new Set(listed.split("\n"))].filter((file) => /\.(cpp|h)$/.test(file) && existsSync(path.join(root, file)))
    .sort();
}

async function checkFormat() {
  const program = await pinnedTool("clang-format");
  const files = nativeFiles();
  console.log(`check-native: clang-format on ${files.length} file(s)`);
  const failures = await each(files, (file) => run(program, ["--dry-run", "--Werror", "--style=file", file]));
  return failures;
}

// With `threads`, the same flags as checkThreads; .clang-tidy's WarningsAsErrors makes them failures.
async function checkTidy({ threads = false } = {}) {
  const program = await pinnedTool("clang-tidy");
  const commands = compileCommands();
  const sources = appSources(commands);
  const extra = threads ? ["--extra-arg=-Wthread-safety", "--checks=clang-diagnostic-thread-safety*"] : [];
  console.log(`check-native: clang-tidy${threads ? " with the thread-safety analysis" : ""} on ` +
    `${sources.length} translation unit(s)`);
  return each(sources, (file) => run(program, ["-p", database, "--quiet", ...extra, file]));
}

const checks = {
  threads: checkThreads,
  format: checkFormat,
  tidy: checkTidy,
};
const kinds = process.argv.slice(2);
if (kinds.length === 0 || kinds.some((kind) => !checks[kind])) {
  console.error("usage: node scripts/check-native.mjs threads|format|tidy|'tidy threads'");
  process.exit(2);
}
const together = kinds.includes("tidy") && kinds.includes("threads");
let findings = 0;
for (const kind of new Set(kinds)) {
  if (together && kind === "threads") continue;
  const failures = await (together && kind === "tidy" ? checkTidy({ threads: true }) : checks[kind]());
  const name = together && kind === "tidy" ? "tidy threads" : kind;
  if (failures.length > 0) {
    console.error(failures.join("\n\n"));
    console.error(`check-native ${name}: ${failures.length} file(s) with findings`);
    findings += failures.length;
  } else {
    console.log(`check-native ${name}: clean`);
  }
}
process.exit(findings > 0 ? 1 : 0);
