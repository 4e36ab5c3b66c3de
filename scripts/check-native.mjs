// Static checks of the native sources, after a build (they read
// build/compile_commands.json):
//
//   node scripts/check-native.mjs threads   clang's thread-safety analysis, a
//                                           syntax-only pass over src/ and config/
//   node scripts/check-native.mjs format    clang-format over the lines changed
//                                           since the base (below)
//   node scripts/check-native.mjs tidy      clang-tidy (.clang-tidy) over the
//                                           sources changed since the base
//   node scripts/check-native.mjs tidy --all   clang-tidy over every source
//
// The base is where this branch left main; on main itself (or without one) it
// is the commit before the last. Only changed code is held to the format and
// tidy rules, so no change has to reformat code it does not touch.
// Exits 1 when there is a finding, printing every one.
import { spawn, execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { cpus } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const nativeFolders = ["src/", "config/", "tests/native/", "bench/"];
const appFolders = ["src/", "config/"];
const jobs = Math.max(1, Math.min(cpus().length, 4));

function git(...args) {
  return execFileSync("git", args, { cwd: root, encoding: "utf8" });
}

// The compile commands of our own translation units, by path from the root.
function compileCommands() {
  const file = path.join(root, "build", "compile_commands.json");
  if (!existsSync(file)) throw new Error("build/compile_commands.json is missing: build first");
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

// The commit changes are measured from, or null when there is none.
function baseCommit() {
  const head = git("rev-parse", "HEAD").trim();
  try {
    const base = git("merge-base", "HEAD", "main").trim();
    if (base !== head) return base;
  } catch {
    // No main branch here.
  }
  try {
    return git("rev-parse", "--verify", "--quiet", "HEAD~1").trim();
  } catch {
    return null;
  }
}

async function checkFormat() {
  const base = baseCommit();
  if (base === null) return [];
  const { status, output } = await run("git", ["clang-format", "--diff", "--extensions", "cpp,h", base, "--",
    ...nativeFolders]);
  const clean = /no modified files to format|did not modify any files/.test(output);
  if (status === 0 && clean) return [];
  return [`changed lines that clang-format would change (run: git clang-format ${base}):\n${output.trim()}`];
}

function changedSources(commands) {
  const base = baseCommit();
  if (base === null) return [];
  const changed = new Set();
  const add = (list) => list.split("\n").filter(Boolean).forEach((file) => changed.add(file));
  add(git("diff", "--name-only", base, "--"));
  add(git("ls-files", "--others", "--exclude-standard"));
  // A changed header is checked through the source beside it.
  const sources = new Set();
  for (const file of changed) {
    const source = file.replace(/\.h$/, ".cpp");
    if (commands.has(source) && appFolders.some((folder) => source.startsWith(folder))) sources.add(source);
  }
  return [...sources].sort();
}

async function checkTidy(all) {
  const commands = compileCommands();
  const sources = all ? appSources(commands) : changedSources(commands);
  console.log(`check-native: clang-tidy on ${sources.length} source(s)`);
  return each(sources, (file) => run("clang-tidy", ["-p", "build", "--quiet", file]));
}

const kind = process.argv[2];
const checks = {
  threads: checkThreads,
  format: checkFormat,
  tidy: () => checkTidy(process.argv.includes("--all")),
};
if (!checks[kind]) {
  console.error("usage: node scripts/check-native.mjs threads|format|tidy [--all]");
  process.exit(2);
}
const failures = await checks[kind]();
if (failures.length > 0) {
  console.error(failures.join("\n\n"));
  console.error(`check-native ${kind}: ${failures.length} file(s) with findings`);
  process.exit(1);
}
console.log(`check-native ${kind}: clean`);
