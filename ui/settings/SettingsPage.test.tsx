import { act, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router-dom";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { BackupEntry } from "../api/records";
import { bridgeCalls, resetBridge, respondWith, type BridgeCall } from "../test/recordingBridge";
import {
  CREATED_TEXT,
  LIST_FAILED_TEXT,
  LIST_FAILED_UNKNOWN_REASON,
  RESTORED_TEXT,
  SHORT_RESTORE_PASSWORD_TEXT,
  SettingsPage,
  UNSAVED_TEXT_BLOCKS_RESTORE,
  backupDate,
} from "./SettingsPage";
import { TOKEN_FILE_OPEN_TEXT, TOKEN_MISSING_TEXT, UNKNOWN_TOKEN_FILE } from "./TokenHint";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

const { order, saves } = vi.hoisted(() => ({ order: [] as string[], saves: { flushed: true, stops: 0 } }));
vi.mock("../api/pageSaves", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../api/pageSaves")>()),
  flushBeforeClose: async () => {
    order.push("flush");
    return saves.flushed;
  },
  stopAllSaves: () => {
    order.push("stop");
    saves.stops += 1;
  },
}));

function entry(id: string, size_mb = 1.5, created_at = "2025-03-05T14:07:00Z"): BackupEntry {
  return { id, size_bytes: Math.round(size_mb * 1048576), size_mb, created_at };
}

function AddressProbe() {
  return <output data-testid="address">{useLocation().pathname}</output>;
}

/** Deferred answers, so a test can look at the page while a command runs. */
function deferred() {
  let resolve!: (value: unknown) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

async function renderPage(answer: (call: BridgeCall) => unknown) {
  respondWith((call) => {
    order.push(call.cmd);
    return answer(call);
  });
  await act(async () => {
    render(
      <MemoryRouter initialEntries={["/settings"]}>
        <Routes>
          <Route path="/settings" element={<SettingsPage />} />
          <Route path="*" element={null} />
        </Routes>
        <AddressProbe />
      </MemoryRouter>,
    );
  });
}

const list = (...backups: BackupEntry[]) => ({ backups, count: backups.length });
const createField = () => screen.getByPlaceholderText("Encryption password (min 6 chars)") as HTMLInputElement;
const restoreField = () => screen.getByPlaceholderText("Enter backup password to restore") as HTMLInputElement;
const heading = () => screen.getByRole("heading", { level: 2, name: /Available Backups/ }).textContent;
const successText = () => {
  const box = screen.getByTestId("backup-message");
  return box.getAttribute("role") === "status" ? box.textContent : `not a success: ${box.textContent}`;
};
const calls = (cmd: string) => bridgeCalls.filter((call) => call.cmd === cmd);

async function type(field: HTMLInputElement, text: string) {
  await act(async () => {
    fireEvent.change(field, { target: { value: text } });
  });
}
async function press(name: string | RegExp, index = 0) {
  await act(async () => {
    fireEvent.click(screen.getAllByRole("button", { name })[index]);
  });
}

beforeEach(() => {
  resetBridge();
  order.length = 0;
  saves.flushed = true;
  saves.stops = 0;
});

describe("SettingsPage", () => {
  it("shows Loading... while listing, then the empty state without a count", async () => {
    const pending = deferred();
    await renderPage(() => pending.promise);
    expect(screen.getByText("Loading...")).toBeTruthy();
    await act(async () => pending.resolve(list()));
    expect(screen.getByText("No backups yet")).toBeTruthy();
    expect(heading()).toBe("Available Backups ");
    expect(screen.queryByPlaceholderText("Enter backup password to restore")).toBeNull();
    expect(calls("list_backups")[0].sent).toEqual({});
  });

  it("lists the copies in the service's order with date, size and count", async () => {
    await renderPage(() => list(entry("b1", 1.5, "2025-03-05T14:07:00"), entry("b2", 0.25, "2024-11-30T23:59:00")));
    expect(heading()).toBe("Available Backups (2)");
    expect(screen.getByText("Mar 5, 2025, 02:07 PM")).toBeTruthy();
    expect(screen.getByText("1.5 MB")).toBeTruthy();
    expect(screen.getByText("0.25 MB")).toBeTruthy();
    expect(screen.getByText("Nov 30, 2024, 11:59 PM")).toBeTruthy();
  });

  it.each([
    [
      "the service's text",
      "Failed to list backups: Couldn't connect to server",
      "Failed to list backups: Couldn't connect to server",
    ],
    ["no text", new Error("x"), LIST_FAILED_UNKNOWN_REASON],
  ])(
    "a list that cannot be read says so with %s, not the empty state; Try again reads it anew",
    async (_label, rejection, reason) => {
      let failing = true;
      await renderPage(() => {
        if (failing) throw rejection;
        return list();
      });
      const failure = screen.getByTestId("backup-list-failure");
      expect(failure.getAttribute("role")).toBe("alert");
      expect(failure.textContent).toContain(LIST_FAILED_TEXT);
      expect(screen.getByTestId("backup-list-reason").textContent).toBe(reason);
      expect(screen.queryByText("No backups yet")).toBeNull();
      expect(screen.queryByTestId("backup-token-hint")).toBeNull();
      expect(heading()).toBe("Available Backups ");

      failing = false;
      await act(async () => {
        fireEvent.click(screen.getByRole("button", { name: "Try again" }));
      });
      expect(calls("list_backups")).toHaveLength(2);
      expect(screen.queryByTestId("backup-list-failure")).toBeNull();
      expect(screen.getByText("No backups yet")).toBeTruthy();
    },
  );

  it("a list read after a failure shows its copies", async () => {
    let failing = true;
    await renderPage(() => {
      if (failing) throw "Failed to list backups: timed out";
      return list(entry("b1"));
    });
    failing = false;
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    });
    expect(heading()).toBe("Available Backups (1)");
    expect(screen.getByText("1.5 MB")).toBeTruthy();
  });

  const TOKEN_FOLDER = "/home/ann o'neil/.config/app.quorvel.tindlewick";
  it.each([
    [
      "missing",
      TOKEN_MISSING_TEXT,
      TOKEN_FOLDER,
      `${TOKEN_FOLDER}/backup-token`,
      `chmod 600 '/home/ann o'\\''neil/.config/app.quorvel.tindlewick/backup-token'`,
    ],
    ["open to others", TOKEN_FILE_OPEN_TEXT, TOKEN_FOLDER, `${TOKEN_FOLDER}/backup-token`, "chmod 600 '/home/ann o"],
    ["missing, folder unknown", TOKEN_MISSING_TEXT, null, UNKNOWN_TOKEN_FILE, "chmod 600 backup-token"],
  ])(
    "a token %s: the list failure tells the author what the token is and where it goes",
    async (_label, refusal, folder, file, command) => {
      await renderPage((call) => {
        if (call.cmd === "plugin:path|resolve_directory") {
          if (folder === null) throw "no configuration directory is known";
          return folder;
        }
        throw refusal;
      });
      expect(screen.getByTestId("backup-list-reason").textContent).toBe(refusal);
      const hint = screen.getByTestId("backup-token-hint");
      const codes = [...hint.querySelectorAll("code")].map((code) => code.textContent);
      expect(codes[0]).toBe(file);
      expect(codes[1]).toContain(command);
      expect(codes[2]).toBe("QUORVEL_BACKUP_TOKEN");
      expect(hint.textContent).toMatch(/private/);
      expect(calls("plugin:path|resolve_directory")[0]?.sent).toEqual({ directory: 13 });
    },
  );

  it("a create refused for want of a token carries the hint when the list did not show it", async () => {
    await renderPage((call) => {
      if (call.cmd === "plugin:path|resolve_directory") return TOKEN_FOLDER;
      if (call.cmd === "create_backup") throw TOKEN_MISSING_TEXT;
      return list();
    });
    expect(screen.queryByTestId("backup-token-hint")).toBeNull();
    await type(createField(), "secret-pw");
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Create Backup" }));
    });
    const box = screen.getByTestId("backup-message");
    expect(box.getAttribute("role")).toBe("alert");
    expect(box.firstChild?.textContent).toBe(TOKEN_MISSING_TEXT);
    expect(box.querySelector("code")?.textContent).toBe(`${TOKEN_FOLDER}/backup-token`);
  });

  it.each([
    ["", true],
    ["12345", true],
    ["ab\u{1F600}c", true], // 5 UTF-16 units
    ["123456", false],
    ["\u{1F600}\u{1F600}\u{1F600}", false], // 6 UTF-16 units
  ])("Create Backup with %j in the field is disabled: %s", async (text, disabled) => {
    await renderPage(() => list());
    await type(createField(), text);
    expect((screen.getByRole("button", { name: "Create Backup" }) as HTMLButtonElement).disabled).toBe(disabled);
  });

  it("creates, shows success, empties the field and reloads the list", async () => {
    let stored: BackupEntry[] = [entry("b1")];
    const upload = deferred();
    await renderPage((call) => (call.cmd === "create_backup" ? upload.promise : list(...stored)));
    await type(createField(), "secret-pw");
    await press("Create Backup");
    expect(screen.getByRole("button", { name: "Backing up..." })).toHaveProperty("disabled", true);
    stored = [entry("b1"), entry("b2")];
    await act(async () => upload.resolve(entry("b2")));
    expect(calls("create_backup")[0].sent).toEqual({ password: "secret-pw" });
    expect(successText()).toBe(CREATED_TEXT);
    expect(createField().value).toBe("");
    expect(calls("list_backups")).toHaveLength(2);
    expect(heading()).toBe("Available Backups (2)");
  });

  it.each([
    ["create", "Backup upload failed: quota exceeded", "Backup upload failed: quota exceeded"],
    ["create", { code: 1 }, "Backup failed"],
    ["restore", "Decryption failed \u2014 wrong password", "Decryption failed \u2014 wrong password"],
    ["restore", new Error("x"), "Restore failed"],
  ])("a failed %s shows %j as %j", async (action, rejection, shown) => {
    await renderPage((call) => {
      if (call.cmd === "list_backups") return list(entry("b1"));
      throw rejection;
    });
    if (action === "create") {
      await type(createField(), "secret-pw");
      await press("Create Backup");
    } else {
      await type(restoreField(), "secret-pw");
      await press("Restore");
      expect(restoreField().value).toBe("secret-pw");
      expect(saves.stops).toBe(0);
    }
    expect(screen.getByRole("alert").textContent).toBe(shown);
  });

  it("Restore is disabled only while the field is empty; a short password is refused without a call", async () => {
    await renderPage(() => list(entry("b1")));
    expect(screen.getByRole("button", { name: "Restore" })).toHaveProperty("disabled", true);
    await type(restoreField(), "abc");
    expect(screen.getByRole("button", { name: "Restore" })).toHaveProperty("disabled", false);
    await press("Restore");
    expect(screen.getByRole("alert").textContent).toBe(SHORT_RESTORE_PASSWORD_TEXT);
    expect(calls("restore_backup")).toHaveLength(0);
    expect(order).not.toContain("flush");
  });

  it("sends pending saves first, restores, then stops every save lane", async () => {
    const restore = deferred();
    await renderPage((call) => (call.cmd === "restore_backup" ? restore.promise : list(entry("b1"), entry("b2"))));
    await type(restoreField(), "secret-pw");
    await press("Restore", 1);
    expect(screen.getByRole("button", { name: "Restoring..." })).toBeTruthy();
    expect(screen.getAllByRole("button", { name: /Restor/ }).map((b) => (b as HTMLButtonElement).disabled)).toEqual([
      true,
      true,
    ]);
    expect(saves.stops).toBe(0);
    await act(async () => restore.resolve(null));
    expect(calls("restore_backup")[0].sent).toEqual({ backupId: "b2", password: "secret-pw" });
    expect(order).toEqual(["list_backups", "flush", "restore_backup", "stop"]);
    expect(successText()).toBe(RESTORED_TEXT);
    expect(restoreField().value).toBe("");
    expect(calls("list_backups")).toHaveLength(1);
  });

  it("does not restore while edited text could not be stored", async () => {
    saves.flushed = false;
    await renderPage(() => list(entry("b1")));
    await type(restoreField(), "secret-pw");
    await press("Restore");
    expect(calls("restore_backup")).toHaveLength(0);
    expect(screen.getByRole("alert").textContent).toBe(UNSAVED_TEXT_BLOCKS_RESTORE);
    expect(screen.getByRole("button", { name: "Restore" })).toHaveProperty("disabled", false);
  });

  it("deletes at once and drops the row; the last one leaves the empty state", async () => {
    await renderPage(() => list(entry("b1"), entry("b2")));
    await press("Delete", 0);
    expect(calls("delete_backup")[0].sent).toEqual({ backupId: "b1" });
    expect(heading()).toBe("Available Backups (1)");
    await press("Delete", 0);
    expect(screen.getByText("No backups yet")).toBeTruthy();
    expect(heading()).toBe("Available Backups ");
    expect(calls("list_backups")).toHaveLength(1);
  });

  it("a failed delete always shows the same text and keeps the row", async () => {
    await renderPage((call) => {
      if (call.cmd === "delete_backup") throw "Delete failed: Couldn't connect to server for url (https://x)";
      return list(entry("b1"));
    });
    await press("Delete");
    expect(screen.getByRole("alert").textContent).toBe("Failed to delete backup");
    expect(heading()).toBe("Available Backups (1)");
  });

  it("the back arrow leads home", async () => {
    await renderPage(() => list());
    await press("Back");
    expect(screen.getByTestId("address").textContent).toBe("/");
  });

  it("formats dates in US English with a two-digit hour", () => {
    expect(backupDate("2025-12-24T09:05:00")).toBe("Dec 24, 2025, 09:05 AM");
  });
});
