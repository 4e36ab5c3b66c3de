// The settings journey against the loopback stand-in of the backup service: the author makes a copy,
// writes on, is refused with a wrong password, restores the copy, finds the app working on the restored
// data (and still there after a restart), and deletes the copy. Started by tests/service/run.sh, which
// runs the stand-in and builds the app whose compiled-in service address points at it.
import assert from "node:assert/strict";
import { mkdtemp, readdir } from "node:fs/promises";
import { readFileSync } from "node:fs";
import { request } from "node:https";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { appLauncher } from "../lib/launcher.mjs";
import { byText, clickWhenReady } from "../lib/page.mjs";
import { waitFor, withElement } from "../lib/wait.mjs";

const { QUORVEL_SERVICE_PORT: port, QUORVEL_SERVICE_CA: caFile } = process.env;
if (!port || !caFile) throw new Error("run through tests/service/run.sh, which starts the service stand-in");

const WAIT_MS = 20_000;
const BASE = `https://127.0.0.1:${port}`;
const TOKEN = "journey-Token.42";
const PASSWORD = "river-stone-7";
const COPY = { id: "copy-1", size_bytes: 524288, size_mb: 0.5, created_at: "2025-03-05T14:07:00Z" };
const WRONG_PASSWORD = "Decryption failed \u2014 wrong password";
const ca = readFileSync(caFile);

/** Posts to the stand-in's control address and answers its JSON. */
function control(what, payload = {}) {
  return new Promise((resolve, reject) => {
    const body = JSON.stringify(payload);
    const call = request(`${BASE}/__control/${what}`, { method: "POST", ca, timeout: 10_000 }, (reply) => {
      let text = "";
      reply.setEncoding("utf8");
      reply.on("data", (piece) => (text += piece));
      reply.on("end", () => resolve(JSON.parse(text || "null")));
    });
    call.on("error", reject);
    call.end(body);
  });
}

const field = (placeholder) => By.css(`input[placeholder=${JSON.stringify(placeholder)}]`);
const CREATE_FIELD = field("Encryption password (min 6 chars)");
const RESTORE_FIELD = field("Enter backup password to restore");

const { launch, restart } = appLauncher();

/** The app's environment for the stand-in: the token, a config folder of its own, UTC, no proxy. */
async function serviceEnv() {
  return {
    QUORVEL_BACKUP_TOKEN: TOKEN,
    XDG_CONFIG_HOME: await mkdtemp(path.join(tmpdir(), "quorvel-config-")),
    TZ: "UTC",
    no_proxy: "*",
    NO_PROXY: "*",
  };
}
let app;

const click = (locator) => clickWhenReady(app.driver, locator, WAIT_MS);

/** The message's role once it reads `text`. */
function message(text) {
  let shown = "";
  return withElement(
    app.driver,
    By.css("[data-testid='backup-message']"),
    WAIT_MS,
    async (box) => (shown = await box.getText()) === text && box.getAttribute("role"),
    () => `the message ${JSON.stringify(text)}; it read ${JSON.stringify(shown)}`,
  );
}

/** The database files in the app's data folder (the web view keeps its own folder there too). */
async function databaseFiles() {
  return (await readdir(app.appDataDir)).filter((name) => name.startsWith("quorvel.db")).sort();
}

async function titles() {
  const listed = await app.invoke("list_projects");
  assert.ok(listed.ok, JSON.stringify(listed));
  return listed.ok.map((project) => project.title).sort();
}

test("a copy is made, refused with a wrong password, restored into the running app and deleted", async () => {
  await control("reset");
  await control("script", {
    routes: [
      { path: "/api/v1/backups", times: 1, json: { backups: [], count: 0 } },
      { method: "POST", path: "/api/v1/backups/upload", json: COPY },
      { path: "/api/v1/backups", json: { backups: [COPY], count: 1 } },
      { path: `/api/v1/backups/${COPY.id}/download`, json: { download_url: `${BASE}/files/${COPY.id}?sig=s1` } },
      { path: `/files/${COPY.id}?sig=s1`, upload: 0 },
      { method: "DELETE", path: `/api/v1/backups/${COPY.id}`, status: 204 },
    ],
  });
  app = await launch({ env: await serviceEnv() });
  const { driver } = app;
  assert.ok((await app.invoke("create_project", { title: "In the copy", genres: [] })).ok);

  await click(By.css("button[title='Settings']"));
  await waitFor(driver, until.elementLocated(byText("h1", "Settings")), WAIT_MS);
  await waitFor(driver, until.elementLocated(byText("p", "No backups yet")), WAIT_MS);

  const createField = await driver.findElement(CREATE_FIELD);
  const createButton = await driver.findElement(byText("button", "Create Backup"));
  await createField.sendKeys(PASSWORD.slice(0, 5));
  assert.equal(await createButton.isEnabled(), false, "five characters are too few");
  await createField.sendKeys(PASSWORD.slice(5));
  await click(byText("button", "Create Backup"));
  assert.equal(await message("Backup created successfully!"), "status");
  await waitFor(driver, until.elementLocated(byText("h2", "Available Backups (1)")), WAIT_MS);
  await waitFor(driver, until.elementLocated(byText("div", "Mar 5, 2025, 02:07 PM")), WAIT_MS);
  await waitFor(driver, until.elementLocated(byText("div", "0.5 MB")), WAIT_MS);
  assert.equal(await driver.findElement(CREATE_FIELD).getAttribute("value"), "");

  assert.ok((await app.invoke("create_project", { title: "Written after", genres: [] })).ok);
  const restoreField = await driver.findElement(RESTORE_FIELD);
  const wrong = "not-the-password";
  await restoreField.sendKeys(wrong);
  await click(byText("button", "Restore"));
  assert.equal(await message(WRONG_PASSWORD), "alert");
  assert.deepEqual(await titles(), ["In the copy", "Written after"]);
  assert.deepEqual(await databaseFiles(), ["quorvel.db"]);

  const retyped = await driver.findElement(RESTORE_FIELD);
  await retyped.sendKeys(...Array(wrong.length).fill(Key.BACK_SPACE), PASSWORD);
  assert.equal(await retyped.getAttribute("value"), PASSWORD);
  await click(byText("button", "Restore"));
  assert.equal(await message("Database restored! Restart the app to see changes."), "status");
  assert.equal(await driver.findElement(RESTORE_FIELD).getAttribute("value"), "");
  // The running app goes on with the restored file; the one it replaced is kept beside it.
  assert.deepEqual(await titles(), ["In the copy"]);
  assert.deepEqual(await databaseFiles(), ["quorvel.db", "quorvel.db.bak"]);

  const sent = await control("requests");
  const seen = sent.map((r) => [r.method, r.path, r.headers.authorization ?? "no token"]);
  const bearer = `Bearer ${TOKEN}`;
  assert.deepEqual(seen, [
    ["GET", "/api/v1/backups", bearer],
    ["POST", "/api/v1/backups/upload", bearer],
    ["GET", "/api/v1/backups", bearer],
    ["GET", `/api/v1/backups/${COPY.id}/download`, bearer],
    ["GET", `/files/${COPY.id}?sig=s1`, "no token"],
    ["GET", `/api/v1/backups/${COPY.id}/download`, bearer],
    ["GET", `/files/${COPY.id}?sig=s1`, "no token"],
  ]);

  await click(byText("button", "Delete"));
  await waitFor(driver, until.elementLocated(byText("p", "No backups yet")), WAIT_MS);
  await waitFor(driver, until.elementLocated(byText("h2", "Available Backups")), WAIT_MS);
  assert.deepEqual((await control("requests")).at(-1).method, "DELETE");

  app = await restart(app);
  assert.deepEqual(await titles(), ["In the copy"]);
});

test("a list the service refuses is shown as not read, with its reason, until Try again reads it", async () => {
  await app?.quit();
  await control("reset");
  await control("script", {
    routes: [
      { path: "/api/v1/backups", times: 1, status: 503, json: { error: "down for maintenance" } },
      { path: "/api/v1/backups", json: { backups: [COPY], count: 1 } },
    ],
  });
  app = await launch({ env: await serviceEnv() });
  const { driver } = app;
  await click(By.css("button[title='Settings']"));
  const failure = await waitFor(driver, until.elementLocated(By.css("[data-testid='backup-list-failure']")), WAIT_MS);
  assert.equal(await failure.getAttribute("role"), "alert");
  assert.match(await failure.getText(), /Your backups could not be loaded\./);
  assert.equal(await driver.findElement(By.css("[data-testid='backup-list-reason']")).getText(), "Failed to fetch backup list");
  assert.equal((await driver.findElements(byText("p", "No backups yet"))).length, 0);
  assert.equal((await driver.findElements(By.css("[data-testid='backup-token-hint']"))).length, 0);

  await click(byText("button", "Try again"));
  await waitFor(driver, until.elementLocated(byText("h2", "Available Backups (1)")), WAIT_MS);
  await waitFor(driver, until.elementLocated(byText("div", "Mar 5, 2025, 02:07 PM")), WAIT_MS);
  assert.equal((await driver.findElements(By.css("[data-testid='backup-list-failure']"))).length, 0);
  const listed = (await control("requests")).map((r) => [r.method, r.path]);
  assert.deepEqual(listed, [
    ["GET", "/api/v1/backups"],
    ["GET", "/api/v1/backups"],
  ]);
});
