// Bundles the homes' benchmark programs for Node; the client's TypeScript is compiled as it is for the program.
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const programs = ["generate-w4", "w4-bench", "w2-home-bench"];

export default {
  root: here,
  logLevel: "warn",
  build: {
    ssr: true,
    rollupOptions: {
      input: Object.fromEntries(
        programs.map((name) => [name, resolve(here, `${name}.ts`)]),
      ),
      output: {
        entryFileNames: "[name].mjs",
        chunkFileNames: "homes-[name].mjs",
      },
    },
    outDir: process.env.NIVAKHA_BENCH_OUT ?? resolve(here, "../../build/bench"),
    emptyOutDir: false,
    target: "node20",
    minify: false,
  },
};
