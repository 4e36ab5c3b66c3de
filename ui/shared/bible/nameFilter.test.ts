import { describe, expect, it } from "vitest";
import { countLabel, filterByName } from "./nameFilter";

const NAMES = ["Mira Vale", "Tomas", "ZARA", "amira"].map((name, index) => ({ id: String(index), name }));

describe("filterByName", () => {
  it.each([
    ["", ["Mira Vale", "Tomas", "ZARA", "amira"]],
    ["   ", ["Mira Vale", "Tomas", "ZARA", "amira"]],
    ["mir", ["Mira Vale", "amira"]],
    ["MIR", ["Mira Vale", "amira"]],
    ["ara", ["ZARA"]],
    [" vale", ["Mira Vale"]],
    [" mira", []],
    ["vale ", []],
    ["a v", ["Mira Vale"]],
    ["nobody", []],
  ])("filter %j lists %j", (filter, expected) => {
    expect(filterByName(NAMES, filter).map((record) => record.name)).toEqual(expected);
  });
});

describe("countLabel", () => {
  it.each([
    [0, "character", "0 characters"],
    [1, "character", "1 character"],
    [2, "character", "2 characters"],
    [1, "place", "1 place"],
    [12, "place", "12 places"],
  ])("%i %s reads %j", (count, noun, expected) => {
    expect(countLabel(count, noun)).toBe(expected);
  });
});
