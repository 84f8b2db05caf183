// node read_back.js SCRIPT: runs a kinetra-protocol.js as the page does, in a fresh global, and
// prints what it gave, one entry a line: GROUP NAME VALUE (n:NUMBER, or s: and the string's
// character codes), tab-separated. A group or the whole that is not frozen is a line
// "unfrozen NAME".
"use strict";
const fs = require("node:fs");
const vm = require("node:vm");

const context = vm.createContext({});
vm.runInContext(fs.readFileSync(process.argv[2], "utf8"), context);
const protocol = context.kinetraProtocol;
const lines = [];
if (!Object.isFrozen(protocol)) lines.push("unfrozen kinetraProtocol");
const valueText = (value) =>
  typeof value === "number" ? `n:${value}` : `s:${[...value].map((c) => c.codePointAt(0)).join(",")}`;
for (const [group, entries] of Object.entries(protocol)) {
  if (!Object.isFrozen(entries)) lines.push(`unfrozen ${group}`);
  for (const [name, value] of Object.entries(entries)) lines.push(`${group}\t${name}\t${valueText(value)}`);
}
process.stdout.write(lines.map((line) => line + "\n").join(""));
