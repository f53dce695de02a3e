// Loads a GTFS feed into SQLite with the published gtfs package and prints
// what a journey planner would: the feed's stops, then one ship's (block's)
// calls on one service day, a line "trip<TAB>TRIP_ID" and then one a line as
// "stop<TAB>arrival<TAB>departure",
// times past the day's midnight as "MM/DD hh:mm" of the day they fall on.
import { closeDb, getServiceIdsByDate, getStops, getStoptimes, getTrips, importGtfs, openDb } from 'gtfs';

const [feed, sqlitePath, date, block] = process.argv.slice(2);
// Warnings only: any the feed raises shows in the calls compared.
const config = { agencies: [{ path: feed }], sqlitePath, logLevel: 'warning' };
await importGtfs(config);
const db = openDb(config);

const names = new Map();
for (const stop of getStops({}, ['stop_id', 'stop_name'], [['stop_id', 'ASC']], { db })) {
  names.set(stop.stop_id, stop.stop_name);
  console.log(`stop\t${stop.stop_id}\t${stop.stop_name}`);
}

const day = new Date(Date.UTC(+date.slice(0, 4), +date.slice(4, 6) - 1, +date.slice(6, 8)));
const time = (text) => {
  const [h, m] = text.split(':').map(Number);
  const hhmm = `${String(h % 24).padStart(2, '0')}:${String(m).padStart(2, '0')}`;
  if (h < 24) return hhmm;
  const later = new Date(day.getTime() + Math.floor(h / 24) * 86400000);
  const mmdd = `${String(later.getUTCMonth() + 1).padStart(2, '0')}/${String(later.getUTCDate()).padStart(2, '0')}`;
  return `${mmdd} ${hhmm}`;
};

const services = getServiceIdsByDate(Number(date), { db });
const trips = getTrips({ block_id: block, service_id: services }, ['trip_id'], [], { db });
for (const trip of trips) {
  console.log(`trip\t${trip.trip_id}`);
  const calls = getStoptimes({ trip_id: trip.trip_id }, [], [['stop_sequence', 'ASC']], { db });
  for (const call of calls) {
    console.log(`${names.get(call.stop_id)}\t${time(call.arrival_time)}\t${time(call.departure_time)}`);
  }
}
closeDb(db);
