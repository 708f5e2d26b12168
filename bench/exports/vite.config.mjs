// Bundles the exports benchmark and the W1 generator for Node; the client's TypeScript is compiled as
// it is for the program.
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

export default {
  root: here,
  logLevel: "warn",
  build: {
    ssr: true,
    rollupOptions: {
      input: {
        "exports-bench": resolve(here, "exports-bench.ts"),
        "generate-w1": resolve(here, "generate-w1.ts"),
      },
      output: {
        entryFileNames: "[name].mjs",
        chunkFileNames: "exports-[name].mjs",
      },
    },
    outDir: process.env.NIVAKHA_BENCH_OUT ?? resolve(here, "../../build/bench"),
    emptyOutDir: false,
    target: "node20",
    minify: false,
  },
};
