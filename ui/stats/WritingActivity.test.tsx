import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { WritingStats } from "../api/records";
import { bridgeCalls, resetBridge, respondWith } from "../test/recordingBridge";
import { WritingActivity } from "./WritingActivity";

vi.mock("../api/bridge", async () => (await import("../test/recordingBridge")).bridgeModule);

function statsReply(
  overrides: {
    daily?: WritingStats["daily"];
    streaks?: Partial<WritingStats["streaks"]>;
    totals?: Partial<WritingStats["totals"]>;
    dailyGoal?: Partial<WritingStats["goals"]["daily"]>;
    monthlyGoal?: Partial<WritingStats["goals"]["monthly"]>;
  } = {},
): WritingStats {
  return {
    server_date: "2025-03-12",
    daily: overrides.daily ?? [],
    streaks: { current: 0, longest: 0, ...overrides.streaks },
    totals: {
      total_words_written: 0,
      total_net_words: 0,
      total_days_active: 0,
      avg_words_per_active_day: 0,
      total_save_count: 0,
      ...overrides.totals,
    },
    goals: {
      daily: { word_count: null, today_added: 0, today_removed: 0, ...overrides.dailyGoal },
      monthly: { word_count: null, month: "2025-03", month_added: 0, month_removed: 0, ...overrides.monthlyGoal },
    },
  };
}

/** Answers the statistics read with `stats` and every goal command with `goalAnswer`. */
async function renderWith(stats: WritingStats | null, goalAnswer: () => unknown = () => null) {
  respondWith(({ cmd }) => (cmd === "get_writing_stats" ? stats : goalAnswer()));
  await act(async () => {
    render(<WritingActivity />);
  });
}

function statCardValue(label: string): string {
  return screen.getByText(label).previousElementSibling?.textContent ?? "";
}

function cellLevels(): Record<string, string | null> {
  const cells = document.querySelectorAll("rect[data-date]");
  return Object.fromEntries(
    Array.from(cells, (cell) => [cell.getAttribute("data-date"), cell.getAttribute("data-level")]),
  );
}

const grouped = (value: number) => value.toLocaleString();

beforeEach(() => resetBridge());

describe("WritingActivity loading", () => {
  it("shows the placeholder, reads the statistics once without arguments, then the block", async () => {
    let answer: (value: unknown) => void = () => undefined;
    respondWith(() => new Promise((resolve) => (answer = resolve)));
    const { container } = render(<WritingActivity projectId="p1" />);
    expect(container.querySelector("[aria-busy='true']")).not.toBeNull();
    expect(bridgeCalls.map((call) => [call.cmd, call.sent])).toEqual([["get_writing_stats", {}]]);
    await act(async () => answer(statsReply()));
    expect(screen.getByRole("heading", { name: "Writing Activity" })).toBeTruthy();
    expect(bridgeCalls).toHaveLength(1);
  });

  it.each([
    ["a failed read", () => Promise.reject("database is locked")],
    ["a read without a reply", () => null],
  ])("renders nothing after %s", async (_case, answer) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    respondWith(answer);
    let container!: HTMLElement;
    await act(async () => {
      container = render(<WritingActivity />).container;
    });
    expect(container.innerHTML).toBe("");
  });
});

describe("WritingActivity with a read made before it shows", () => {
  /** A first read as the home page hands it down: `reply` is the read in flight, `settled` its value when in. */
  function firstRead(reply: Promise<WritingStats>, settled?: WritingStats) {
    let taken = false;
    return {
      settled: () => (taken ? undefined : settled),
      take: () => {
        if (taken) return null;
        taken = true;
        return reply;
      },
    };
  }

  it("draws a reply already in at once and sends nothing; a later mount reads afresh", async () => {
    const stats = statsReply({ streaks: { current: 3 } });
    const read = firstRead(Promise.resolve(stats), stats);
    const first = render(<WritingActivity firstRead={read} />);
    expect(first.container.querySelector("[aria-busy='true']")).toBeNull();
    expect(statCardValue("Current streak")).toBe("3 days");
    await act(async () => undefined);
    expect(bridgeCalls).toHaveLength(0);
    first.unmount();
    respondWith(() => statsReply({ streaks: { current: 4 } }));
    await act(async () => {
      render(<WritingActivity firstRead={read} />);
    });
    expect(bridgeCalls.map((call) => call.cmd)).toEqual(["get_writing_stats"]);
    expect(statCardValue("Current streak")).toBe("4 days");
  });

  it("shows the placeholder while the read is in flight, then its reply, without a second read", async () => {
    let answer: (value: WritingStats) => void = () => undefined;
    const { container } = render(
      <WritingActivity firstRead={firstRead(new Promise((resolve) => (answer = resolve)))} />,
    );
    expect(container.querySelector("[aria-busy='true']")).not.toBeNull();
    await act(async () => answer(statsReply({ streaks: { longest: 5 } })));
    expect(statCardValue("Longest streak")).toBe("5 days");
    expect(bridgeCalls).toHaveLength(0);
  });
});

describe("WritingActivity figures", () => {
  it("with no active day shows the cards, the monthly invitation and the empty-state box", async () => {
    await renderWith(statsReply());
    expect(statCardValue("Current streak")).toBe("0 days");
    expect(statCardValue("Longest streak")).toBe("0 days");
    expect(statCardValue("Total words")).toBe("0 words");
    expect(screen.getByText("Set daily goal")).toBeTruthy();
    expect(screen.getByText("Set a monthly writing goal")).toBeTruthy();
    expect(screen.getByText("Start writing to see your activity here!")).toBeTruthy();
    expect(screen.getByText("Your heatmap will fill up as you write and save scenes.")).toBeTruthy();
    expect(screen.queryByRole("img", { name: "Writing activity heatmap" })).toBeNull();
  });

  it.each([
    {
      current: 1,
      longest: 2,
      net: 12_345,
      days: 1,
      texts: ["1 day", "2 days", "12.3K words", "1 active writing day in the last year"],
    },
    {
      current: 2,
      longest: 1,
      net: 2_000_000,
      days: 2,
      texts: ["2 days", "1 day", "2.0M words", "2 active writing days in the last year"],
    },
    {
      current: 0,
      longest: 7,
      net: 640,
      days: 400,
      texts: ["0 days", "7 days", "640 words", "400 active writing days in the last year"],
    },
  ])(
    "streaks $current and $longest, $net net words over $days days",
    async ({ current, longest, net, days, texts }) => {
      await renderWith(
        statsReply({
          streaks: { current, longest },
          totals: { total_net_words: net, total_days_active: days },
          daily: [{ date: "2025-03-12", words_added: 50, words_written: 50, save_count: 1 }],
        }),
      );
      expect([statCardValue("Current streak"), statCardValue("Longest streak"), statCardValue("Total words")]).toEqual(
        texts.slice(0, 3),
      );
      expect(screen.getByText(texts[3])).toBeTruthy();
    },
  );

  it("draws the heatmap levels from the reply's days, with a deletion-only day at level 0", async () => {
    await renderWith(
      statsReply({
        totals: { total_days_active: 5 },
        daily: [
          { date: "2025-03-01", words_added: 10, words_written: 10, save_count: 1 },
          { date: "2025-03-02", words_added: 20, words_written: 20, save_count: 1 },
          { date: "2025-03-03", words_added: 30, words_written: 30, save_count: 1 },
          { date: "2025-03-04", words_added: 40, words_written: 40, save_count: 1 },
          { date: "2025-03-05", words_added: -40, words_written: 40, save_count: 1 },
        ],
      }),
    );
    const levels = cellLevels();
    expect(Object.keys(levels)).toHaveLength(52 * 7 + 4);
    expect(
      ["2025-03-01", "2025-03-02", "2025-03-03", "2025-03-04", "2025-03-05", "2025-03-12"].map((day) => levels[day]),
    ).toEqual(["1", "1", "2", "3", "0", "0"]);
    expect(document.querySelector("rect[data-date='2025-03-03']")?.getAttribute("fill")).toBe("#D4A05A");

    fireEvent.mouseEnter(document.querySelector("rect[data-date='2025-03-05']")!);
    expect(screen.getByRole("tooltip").textContent).toBe("+0−40Mar 5, 2025");
    // 2025-03-05 is the Wednesday of the last-but-one week: column 51, row 3.
    const tooltipStyle = screen.getByRole("tooltip").style;
    expect([tooltipStyle.left, tooltipStyle.top]).toEqual([
      `${((28 + 13 * 51 + 5.5) / 717) * 100}%`,
      `${((16 + 13 * 3 - 4) / 131) * 100}%`,
    ]);
    fireEvent.mouseEnter(document.querySelector("rect[data-date='2025-03-06']")!);
    expect(screen.getByRole("tooltip").textContent).toBe("No writingMar 6, 2025");
    fireEvent.mouseLeave(document.querySelector("rect[data-date='2025-03-06']")!);
    expect(screen.queryByRole("tooltip")).toBeNull();
  });

  it("draws a single active day at level 1", async () => {
    await renderWith(
      statsReply({
        totals: { total_days_active: 1 },
        daily: [{ date: "2025-03-10", words_added: 800, words_written: 800, save_count: 3 }],
      }),
    );
    const levels = Object.entries(cellLevels());
    expect(levels.filter(([, level]) => level !== "0")).toEqual([["2025-03-10", "1"]]);
  });

  it("lists today and the four days before with their words, scaled to the largest", async () => {
    await renderWith(
      statsReply({
        totals: { total_days_active: 3 },
        daily: [
          { date: "2025-03-08", words_added: 250, words_written: 350, save_count: 2 },
          { date: "2025-03-11", words_added: 100, words_written: 100, save_count: 1 },
          { date: "2025-03-12", words_added: -20, words_written: 20, save_count: 1 },
        ],
      }),
    );
    const rows = screen.getAllByTestId("recent-day");
    expect(rows.map((row) => row.firstElementChild?.textContent)).toEqual([
      "Today+0−20",
      "Yest.+100",
      "Mar 10—",
      "Mar 9—",
      "Mar 8+300−50",
    ]);
    const width = (row: HTMLElement, part: string) =>
      (within(row).queryByTestId(part) as HTMLElement | null)?.style.width;
    expect(width(rows[4], "recent-added")).toBe("100%");
    expect(width(rows[1], "recent-added")).toBe(`${(100 / 300) * 100}%`);
    expect(width(rows[0], "recent-added")).toBeUndefined();
    expect(width(rows[0], "recent-removed")).toBe(`${(20 / 300) * 100}%`);
    expect(screen.queryAllByTestId("recent-goal-marker")).toHaveLength(0);
  });
});

describe("daily goal card", () => {
  it.each([
    { added: 620, removed: 200, ring: "84%", stroke: "#C17F3E", progress: "420 / 500", today: "+620−200" },
    { added: 700, removed: 0, ring: "✓", stroke: "#2B4C5E", progress: "700 / 500", today: "+700" },
  ])(
    "a goal of 500 with $added added and $removed removed",
    async ({ added, removed, ring, stroke, progress, today }) => {
      await renderWith(statsReply({ dailyGoal: { word_count: 500, today_added: added, today_removed: removed } }));
      const progressCircle = screen.getByTestId("daily-goal-ring");
      expect(progressCircle.parentElement?.nextElementSibling?.textContent).toBe(ring);
      expect(progressCircle.getAttribute("stroke")).toBe(stroke);
      expect(screen.getByTestId("daily-goal-progress").textContent).toBe(progress);
      expect(screen.getByTestId("daily-goal-today").textContent).toBe(today);
      const circumference = 2 * Math.PI * 16;
      const share = Math.min(1, Math.max(added - removed, 0) / 500) * circumference;
      expect(progressCircle.getAttribute("stroke-dasharray")).toBe(`${share} ${circumference}`);
    },
  );

  it("saves the number the entry starts with, patches the card and reads nothing again", async () => {
    await renderWith(statsReply({ dailyGoal: { today_added: 300 } }));
    fireEvent.click(screen.getByText("Set daily goal"));
    const input = screen.getByPlaceholderText("1000") as HTMLInputElement;
    expect(input.value).toBe("");
    fireEvent.change(input, { target: { value: "12.7" } });
    await act(async () => {
      fireEvent.keyDown(input, { key: "Enter" });
    });
    expect(bridgeCalls.map((call) => [call.cmd, call.sent])).toEqual([
      ["get_writing_stats", {}],
      ["upsert_daily_goal", { wordCount: 12 }],
    ]);
    expect(screen.queryByPlaceholderText("1000")).toBeNull();
    expect(screen.getByTestId("daily-goal-progress").textContent).toBe("300 / 12");
  });

  it.each(["0", "-5", ""])("ignores the entry %j and keeps the editor open", async (text) => {
    await renderWith(statsReply());
    fireEvent.click(screen.getByText("Set daily goal"));
    const input = screen.getByPlaceholderText("1000");
    fireEvent.change(input, { target: { value: text } });
    await act(async () => {
      fireEvent.keyDown(input, { key: "Enter" });
    });
    expect(bridgeCalls.map((call) => call.cmd)).toEqual(["get_writing_stats"]);
    expect(screen.getByPlaceholderText("1000")).toBeTruthy();
  });

  it("keeps the editor open with the typed text when the save fails", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await renderWith(statsReply({ dailyGoal: { word_count: 500 } }), () => Promise.reject("database is locked"));
    fireEvent.click(screen.getByTestId("daily-goal-progress"));
    const input = screen.getByPlaceholderText("1000") as HTMLInputElement;
    expect(input.value).toBe("500");
    fireEvent.change(input, { target: { value: "750" } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Save daily goal" }));
    });
    expect((screen.getByPlaceholderText("1000") as HTMLInputElement).value).toBe("750");
    expect((screen.getByPlaceholderText("1000") as HTMLInputElement).disabled).toBe(false);
    expect(logged).toHaveBeenCalled();
    fireEvent.keyDown(screen.getByPlaceholderText("1000"), { key: "Escape" });
    expect(screen.getByTestId("daily-goal-progress").textContent).toBe("0 / 500");
  });

  it("disables the editor while the save runs", async () => {
    let finish: (value: unknown) => void = () => undefined;
    await renderWith(statsReply(), () => new Promise((resolve) => (finish = resolve)));
    fireEvent.click(screen.getByText("Set daily goal"));
    fireEvent.change(screen.getByPlaceholderText("1000"), { target: { value: "400" } });
    await act(async () => {
      fireEvent.keyDown(screen.getByPlaceholderText("1000"), { key: "Enter" });
    });
    expect((screen.getByPlaceholderText("1000") as HTMLInputElement).disabled).toBe(true);
    expect((screen.getByText("Cancel") as HTMLButtonElement).disabled).toBe(false);
    await act(async () => finish(null));
    expect(screen.getByTestId("daily-goal-progress").textContent).toBe("0 / 400");
  });

  it("clearing returns to the invitation, drops the recent-activity marker and rescales the bars", async () => {
    await renderWith(
      statsReply({
        totals: { total_days_active: 1 },
        daily: [{ date: "2025-03-12", words_added: 200, words_written: 200, save_count: 1 }],
        dailyGoal: { word_count: 800, today_added: 200 },
      }),
    );
    const todayAdded = () => within(screen.getAllByTestId("recent-day")[0]).getByTestId("recent-added").style.width;
    expect(screen.getAllByTestId("recent-goal-marker")[0].style.left).toBe("100%");
    expect(todayAdded()).toBe("25%");
    fireEvent.click(screen.getByTestId("daily-goal-progress"));
    await act(async () => {
      fireEvent.click(screen.getByText("Clear goal"));
    });
    expect(bridgeCalls.at(-1)).toMatchObject({ cmd: "delete_daily_goal", sent: {} });
    expect(screen.getByText("Set daily goal")).toBeTruthy();
    expect(screen.queryAllByTestId("recent-goal-marker")).toHaveLength(0);
    expect(todayAdded()).toBe("100%");
  });
});

describe("goal entry as typed", () => {
  const CARDS = {
    daily: { open: "Set daily goal", placeholder: "1000", command: "upsert_daily_goal", month: {} },
    monthly: {
      open: "Set a monthly writing goal",
      placeholder: "50000",
      command: "upsert_monthly_goal",
      month: { goalMonth: "2025-03" },
    },
  } as const;

  // The field holds the text as typed: a number field would hand over nothing for "1500abc".
  it.each([
    { card: "daily", text: "1500abc", saved: 1500 },
    { card: "monthly", text: "1500abc", saved: 1500 },
    { card: "daily", text: "12.7", saved: 12 },
    { card: "monthly", text: " 30000 words", saved: 30000 },
    { card: "daily", text: "-5", saved: null },
    { card: "monthly", text: "0", saved: null },
    { card: "monthly", text: "abc", saved: null },
  ] as const)("the $card card takes $text as $saved", async ({ card, text, saved }) => {
    const { open, placeholder, command, month } = CARDS[card];
    await renderWith(statsReply());
    fireEvent.click(screen.getByText(open));
    const input = screen.getByPlaceholderText(placeholder) as HTMLInputElement;
    fireEvent.change(input, { target: { value: text } });
    expect(input.value).toBe(text);
    await act(async () => {
      fireEvent.keyDown(input, { key: "Enter" });
    });
    const sent = bridgeCalls.slice(1).map((call) => [call.cmd, call.sent]);
    if (saved === null) {
      expect(sent).toEqual([]);
      expect(screen.getByPlaceholderText(placeholder)).toBeTruthy();
    } else {
      expect(sent).toEqual([[command, { wordCount: saved, ...month }]]);
      expect(screen.queryByPlaceholderText(placeholder)).toBeNull();
    }
  });
});

describe("monthly goal card", () => {
  it("reads 0 of the goal with a 1 % fill when nothing was written this month", async () => {
    await renderWith(statsReply({ monthlyGoal: { word_count: 50_000 } }));
    expect(screen.getByText("March 2025 Goal")).toBeTruthy();
    expect(screen.getByTestId("monthly-goal-progress").textContent).toBe(`0 / ${grouped(50_000)} words (0%)`);
    expect(screen.getByTestId("monthly-goal-fill").style.width).toBe("1%");
  });

  it("shows net progress and a full teal bar once the goal is met", async () => {
    await renderWith(statsReply({ monthlyGoal: { word_count: 1000, month_added: 1500, month_removed: 300 } }));
    expect(screen.getByTestId("monthly-goal-progress").textContent).toBe(
      `${grouped(1200)} / ${grouped(1000)} words (100%)`,
    );
    expect(screen.getByTestId("monthly-goal-fill").className).toContain("bg-midnight-teal");
    expect(screen.getByText("−300")).toBeTruthy();
  });

  it("saves and clears the goal of the reply's month", async () => {
    await renderWith(statsReply({ monthlyGoal: { month: "2025-02" } }));
    fireEvent.click(screen.getByText("Set a monthly writing goal"));
    expect(screen.getByText("February 2025 goal:")).toBeTruthy();
    expect(screen.queryByText("Clear")).toBeNull();
    fireEvent.change(screen.getByPlaceholderText("50000"), { target: { value: "30000" } });
    await act(async () => {
      fireEvent.click(screen.getByText("Save"));
    });
    expect(screen.getByTestId("monthly-goal-progress").textContent).toBe(`0 / ${grouped(30_000)} words (0%)`);

    fireEvent.click(screen.getByTestId("monthly-goal-progress"));
    await act(async () => {
      fireEvent.click(screen.getByText("Clear"));
    });
    expect(bridgeCalls.slice(1).map((call) => [call.cmd, call.sent])).toEqual([
      ["upsert_monthly_goal", { wordCount: 30_000, goalMonth: "2025-02" }],
      ["delete_monthly_goal", { goalMonth: "2025-02" }],
    ]);
    expect(screen.getByText("Set a monthly writing goal")).toBeTruthy();
  });
});
