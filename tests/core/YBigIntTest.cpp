#include "core/YBigInt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/YException.h"
#include "platform/YPlatformRandom.h"

namespace {

// A number from hexadecimal digits (most significant first), in as few words
// as hold it.
YBigInt FromHex(const char* hex) {
  const size_t digits = std::strlen(hex);
  YBigInt number(int32_t((digits + 7) / 8));
  uint32_t* words = number.GetWords();
  for (size_t i = 0; i < digits; ++i) {
    const char c = hex[digits - 1 - i];
    const uint32_t value = c <= '9' ? uint32_t(c - '0') : uint32_t(c - 'a' + 10);
    words[i / 8] |= value << (4 * (i % 8));
  }
  return number;
}

std::string ToHex(const YBigInt& number) {
  static const char Digits[] = "0123456789abcdef";
  std::string text;
  const uint32_t* words = number.GetWords();
  for (int32_t i = number.GetSignificantLength() - 1; i >= 0; --i) {
    for (int shift = 28; shift >= 0; shift -= 4) text.push_back(Digits[(words[i] >> shift) & 15]);
  }
  const size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? "0" : text.substr(first);
}

// Brings a number to n words (zeros on top).
YBigInt Widened(YBigInt number, int32_t n) {
  number.SetLength(n);
  return number;
}

// Expected values below were computed with Python's integers: pow(b, e, m),
// pow(x, -1, m), a // b and a % b, on random operands with a fixed seed.
struct ModPowRow {
  const char* Base;
  const char* Exponent;
  const char* Modulus;
  const char* Expected;
};
const ModPowRow ModPowRows[] = {
    {"15a228c51d0cf343", "ce5d85c11a2ba95e", "958f11d329619b27", "2cc7366d1c7fbb53"},
    {"30dbd75fc8ff42efc3d17d2d", "392a8f1e0aa93", "a8cb6dde685a5049909c5449", "376311f704dd96e69310c7fa"},
    {"36dce283c32f19e392eb7b2a0", "8e5c34d95eb8c61a7fd780c11", "c1af68eaccf4c6d0c7ab41ddc",
     "93b23f851c7cbf7fd8f5b41fc"},
    {"2f2c76f702d6b83111cece538e1ca27501beb548945a6a6f17a552bedb3e364f6b31d7250f7457178cbd7645471eb6be"
     "4973085f4ca0bbe6ef09ab4fab737438",
     "a7e5b61694f38e87f057dca04a9a0c873a6c6bf00578e7925ab36abdaf5b731c095c0c358d22b4fd493f37cd3fc07dff"
     "3f526e5e77a96540f7457d830d202193",
     "cc2241c6f6556e139a12618af70adee395f7cfd8c5dea7ac5553032028c26236161433c58ae8ca3ce0ca4cafd1c3fe23"
     "66a63dc90634e557b9e706233dc4f049",
     "58226f66fd85190f4a81ad780cf85ddf12a8e18d853a161224acc0ed46bf8cccc3cc01d33cadf5d414cc5c1e35b40871"
     "ea7586353f38c51c8ca3ed0e5f47b776"},
    {"48c28798c9c39932493379bf9c35dfb7e62364ed43056ec77ceac8d0a88b63106d31a5f9d84452871ed9cead80b772ef"
     "cdcc339fc0bdc57b4db16c27da4b0bdb952b33347dea",
     "efc8dd01d74ab326664de5fe1e8df7dbaa1a12979f860ba6c1da5cdb33daf0cbf89f347d505",
     "1927adeff50e2d41af9b6055e103084d3d8db29f0e01f06d95e47ae2fb795964bae0398df618da81026f332c14bbba5e"
     "2e6658fdfe1d0936d0cdc6d44dd540bbaa9",
     "18229fa54da639b752f487a1da631b7a503a28b9413aadbc567c8376325231a5362a909aca497318d6240a4c4f9e5e1e"
     "d3f6935701e4f1d9d95f14286c0e12232ce"},
    {"4e59939e7f4603027ea5063901e44b62b9985b872002936dcd42e881b772d55a9a1636081539f90c5c8b4cb5e8fa4029"
     "88f83b192c1f9cbf58120d4abfe76970af756a1b220641d11f3812f009801a16e681c6edb790ae167d54357605b89670"
     "fb62be3ef59a9c759b79f6e6bfc1725da0566361fe0820fde359fe8baa267008",
     "bfae06a782feccbd020e5bd6acf80a6040d65744a6b8d9cdfd52e6ef62fe07f9f98e320d7b3696bc5ee219b8277d2b27"
     "fd557a5f125c27bce6bee5d25d46a51d801cd458acc2c8f002d58cca2353a46a45bb422f173e099a8bb2f05058045f8b"
     "801e2775369f1a04199550f43735c053193b5b5abbd278975196b408076ab7d4",
     "901db52d4362621afcbadc54fbe321b45eac0bb3725c7b73895e095c61bfe5bdfe28734fd5216fd18afafc0b6f083d57"
     "33d84492a36635efe2c176a5eda8b468ec617584e28be7dbb8845b8d672e75688d170d1156aca3314dfbab7f8d7fc39c"
     "71708397ac8fc39f32d19693b3a662b8202d034d28a186cdd047722d533aeabb",
     "8cc284630798512df28d47ed9c6fc84c07792b79749f1bf19d915f6ef28dcf8b12abcbe2bbef3fcebacb37868e396b51"
     "c8af73d45edf2d65cb256ef4e7bb6a59f4f9b96c8712831a4055fa544b26ee2aaccca49ce5647d4de0d4d8d127308c3e"
     "0902b11d346d581368c21e8c98612213efa488a3c537f92fcb27466f10cdb7c3"},
    {"8ddec56515f61a50b118c24f977b54877ee372edbda25141b4910b0a12cf9731438a99d5ca7e0806c4e61fb9e20a4f2e"
     "53cafb393121ebac4ea1c8441a99f9a38a197629a81016dfa9d039f25cbab960b90f3b23493a39cc88cec070000ed20e"
     "140627a0f0be1515dd7474d1354ca09896a8ba48ec2d17162af5593434414dfa",
     "96119ed64878ddc86672c4da4e0bf40cb4e238cde0de9bcfeb7f4ca1fe340748fdf654542cd5a1b266906b022c808151"
     "1db976e3c3295aa3384fe417dce7d0140a4e23db8f34b72807dc8d8fc8a2caca62cb35afd516ea077b2f2d600572cafc"
     "d8c16c27075232daececbc3d19fe17d4d0dc59b92aa0f422fa6dda7500b54192",
     "946cfc8f14682d8af7b5e5d386651bbba56467f0655567feffb6e8edbe783d8ea866498a1efe5038682b7e5992332c47"
     "143c4d4c5c4a6ad93a645d65893543de1c73c0e903858ee158614360f25f6e2bcf0dbed7902b9c0b5f1c917940873a24"
     "d99510cf1f2fb1afc160a6cbaa1bdcc1da16cf2220b537b6fb3b6bb78ee4f9e8",
     "605208605da527b7d4d345a0e5ba9467c3df1e7901d553d48fe38e0e29b65e414f745745bff804ba7cf4c17211d3b1a7"
     "5ec72a1de00c40b076e08543998cb9c247d8f27a085aebddeb58ea266b6d6bf4d0cdcc7f96f2a8d631372c37d0cf5723"
     "ea01582553e90ba4bcb7ec00608f2f9d396df8386eb0ae7521b5172ce3f1c6c0"},
    {"3e8cde45509c8d9b4425a732ca1be8984b942727a526a3f4dfb169ddcf7e9729f1ad0ee10b6f67da7652c9988761627a"
     "4a8dc5a530d879ffff7fb781b7b0c337c2532bce8870cdf8180be00d8215bef2492ee29e8d23cc9acb8a1f6eb64f55af"
     "0534744b48a02cee18f268e8c8f5b3cdff4c5ff97972edc2f188d3d452a02f022541e7388d99a61313a7916031e08824"
     "92d47c5b8f95d4f92bd2a3067782b59ae19482c268f553db8cc25371314434c140695e67b24aaab4f96a1c523098f072"
     "dd588d5e3eb1b830aa1eef8c03871208182c328222fcc17aad4bb8b6ae607b2160659c23f5aa574b62652846946cc8c9"
     "4c093a3455e8d23bf2d189b483a6e3ce",
     "92bdf5a3db1488eb0da0bd5b427c2ea27da612db027d139357e998598db64894a006789e8292c0601519267bfcf1ccad"
     "e53092a224f27ebdb2ac879c3565347e6f54ef8d359942a5616df054fb69137f8c3b4bcfc51df734fe9fcd728814d33f"
     "d9c60667ade17da79785697af8d7af88b8679be79099b48bd7d2125b35062cbd21ef77756517b0867dd322014fe4bdb1"
     "a3d12f7b9ec0cb0db91206542c9ed64cf6ac1655399933b3fe6b2260493b73785ea4f44280468fa898db243de0e299c9"
     "bce8deeedb7c86e5289899d60cf159d7bb7cafdf32ef41f0070fba44ebc6a35c88e59df17a77d165679c420cc0308556"
     "c2aedeabe11c5b2cb9af157c3d336fd8",
     "b079fbb253abc9e683b139733c07db4035e98003a22ae5996b404bf2a90296171b0b46a526eaec3e5bb751d2b002d119"
     "de4c2f152cc9e37bb5907cf76cf59131785328f45c754b4fc2c91afcb8d8667dbe832eebbc37aefa157fe9ad4b948d50"
     "71227ef0d374b527c6b698a56019fd378874ebf24c193a0a0e3d74359aefb6c9c2204fc144c72491f6394d5ff5d61f77"
     "1a9ab9cd1bed82c8273138e61e6905bc7c82633feece87ddbd246199d81f3dffbec3a23c676335583dbfa3a8b88d703e"
     "186c3e6b6e5197651f1a51a2f0ed929c85b9320084d6d8003514afb27c116d43d250b2ed18c8dfe22f137ddcec28f0a8"
     "79cb220cd7c6795648f55526f866ab81",
     "829c1f29bccbda9369a63026337d8ef1063345c168413d677e7f08997a6ff9d2fceb427db20fb989a2b7ac56d67498ac"
     "92b3eeb3c1327a59fd7d993be8dccef14da45d3106abdb8afbec9756361e569b00274313ad100867665dcd4a009de31f"
     "13676c530331c2cb4cf1124227275c9dca96679a1068dee6154b72fca0693881a0f2230f88fe43d43ff36f024c7821fc"
     "ecd277094ba6d386f6d1b6646e1563f9d62116b2daa79e6449703d28b66b9c3ed776f6d89809240ee5ca2b4109a227cb"
     "f667ad766cfb4ed88bd12d2255cb09ae5ba4ac53c2a90852eb49ad1e74beb45eb597d825441a78c53f67ede25a7ceda3"
     "d0f7700d54656d193a70212b6eff83a1"},
    {"96ba6361e7f7957c1f48cb6b6b8941deae13500fcc7d6f3dfe362acd2d891118b3d9800657b4da090eba71ed55f8b049"
     "ae74982a9dbd9a6964d93a53fd934bd0636d261cf1704b8da80182e1ff7545b9d7ea72c89c620932b03c8e2d76d9469c"
     "37ef2ab8d056a564fa4f63ab17208f90b1860cc608adae6ee04421925dd855db4e12a9a55239b47112ab5da03b0f1820"
     "d7ddef5452706679baea30a27b956f55b4655ac023cdc41771e7cffb21f1452ef70ee8aa86962a6b5d16b2c989dc59f5"
     "fede8e5601625d9b93dfa3f44f87bc0dca6ee0e4067c08506c74e2626d4c25a20497b91dce6809b03395a57aa7b960a2"
     "4928a6a5603b7781ee6d29c5d7ed3e8689db2a702f",
     "12524",
     "ca7c8f8504eae5b694f196cd22684ae09a1be54548ba54a3fc085451cd5d69e70a2e3b1d8686044c1c15dc59bdcfa8e8"
     "e4a4abc0ea7a4a51eafcb4d9ac61f8b9f19204c0ab7725c833ea9cc6a6d61924b789ccde27181fef60a96218632e5c9f"
     "ef9a5f101c42001c5d8bf347497969585a3d49777f1c5ec6e8fbb207f5eab480c2cf925c0226566cc393ddf6b591b8a0"
     "d42b8bc87c5d5a09e501161b2b567dc093acd2e64131d9a8770c9213ce26e09c8fc8b36d916bfca536e5a247c4c54df1"
     "4ed00169a6c00866723a5630c4970692cbc0dff5445a9cb0b4fece4f25340b281dbccb268165a806a6a97691bef99ad6"
     "5456cb08e5c781d309bd0dfeb33d906d",
     "4ffccb84144439dce8eaf6da582dc473c2a192eea53ad3bbcac69925381b46dac1629d2582816393368adc2186426585"
     "58dc100a6e8cfdff302ad75a1dd6598f569ecb8fc1b3daeca3adc2c08879b8b29229ba608d3bb80594c90cdd99209693"
     "69358cb52eeac82cc3ddde202aa4c77159b2287839c522c33e60de02167b196884ecb1b064d81f31bed339760e774b4c"
     "52623dcfe73c9fcb6909483cfa5781bdac79a93f4bd38c9187ec46e3e568e788706e56b1ed283615b702c31ff2542e1f"
     "d0d92659c56eecbd82f32bf325ae37107a5257eb925dd65af5d5202b439b2c259b4979f949b20b48768a0c183096323d"
     "e5b7f4f82e369a718c0ae6edef0afad"},
    {"779f9649e598d9fa798eb6741f299f4241228cecaa8c8be8365eedce3ec53b406fa1cfb3d435aa1c79bba7b0ebbd00c0"
     "f1d1c55d1f76c43e3c497f2f373e11acf12ec9bfd99d3a68e386f94ac8c8d23643bb7ab40197f4394cc4fe913ba42797"
     "c8cac324e1a925430eacb0ad18bf32f90f125dd0af8e101178ed6c01beb875c91c686cf3a899854dcd8ba63dd9333cb0"
     "343fd90b8889d3bc9c0e47e0e2c011a0f28f900bbbe7f77ac7b16e0d30ddf47c2223787c37c4ceeba8451e88ee7ebff4"
     "8f5e41859c280fd7e5a38e04c4bad6ae857f95c503b0b70cd3874a2c5ef9c3bb90ec2851a13e0b4bc63104fcbba1eaa1"
     "69a4eae6d628230944fa78be19300612f5a858fa73dffa12d896b9f2bc22cd85e0e39450a9138e3b62bfc096e859de6c"
     "1daee0cba2a72ffaef4211186857fa748f30057f20f4ab94cc57556873c752c019d333c671f424d3c3b477e66ee09f68"
     "dc56d536337fb3011b623cfed0745e3dd8199d08a89c5f3f1a2cf39226dc2d439bcfb4f01b9228f206884ec3821c8bc8"
     "e0af5813dbfbde18e2e4cdebc831418b682ecddd7b3e7136ca41b12573b8fbbaa601c4d68212a4e541fb7789c93da5b1"
     "5db81050819389898e7bc3820b64190eb81f50e1469becc6635c145025a32b098ba7e70e49103bebc6a8fd8e50c9b065"
     "c9cb0f6e5275d22b6342a919746012fd5f77d3b9055233a646bbc9f23f823bc8418a6ac30e64f8e9cdb09879e93e13dc"
     "3e02a6c43751e1f1d86ebe7629598ccae07f3ec9f7e1a5b00e9c07f74ceb7e77af726c7726fead4ea3c1c243ca80616f"
     "bbe5613d478112ee4048240a865bb1e2f5f7d8fbae4e92325f3607fba21839620dd9c3adfd1a5a32004872ab639866a0"
     "f3c185087e2b846e8b3289fdd18e1bdb9688fba1a169820f232aca86ecf3fd5a8ab0cb75e011d0f827ca085d8e286144"
     "5458330a42a9106803d6ad9721600f0ef5d57461f0a501e3de57226dacaa637a2c6eaae6fb32f50899aecceebafbfa87"
     "2b648ad10709fd3806c33c46461565a41af9cb5480ef1ac8ffb82d9f2e81f6a00d431786d68faae5dcc74164bbf28563"
     "de4fb9d81f4c02b587438b662852451a2d9ace63657e06f2a734de2a43f2aa3faa5d3c836d34d9c7a4c600cc217abd9a"
     "5d54c5e0bc5ab84557d56fdfef234ca621ffd434c1ac4b7ff681f9caee234bc8e222f136626157394c696e701dca7260"
     "04cad7e0f895d1a63c658",
     "10001",
     "c95de0f4a2242a3002b869c9e440823bde317ebbf4e2e91c4084e9f5b715f3d10493c08d284d3b96553d870b04732116"
     "21ea534bcbb5c1dfb949cf2cc2a1edf303681466ceeb3fb68c3edf1f42297b74c03047e8f082b38bb89b46e23db7fa75"
     "0ce66e22aee2f0872b2d4e59d95e455e2be43325e879151f72f99ad89ac92348d18b23b7e573a0c6bbc64dad0603e8a4"
     "c7d8898986a1d04780fc99f9e12f96ba1d21b351a77989225bea7b63c0a5370a82d2f6535184cece2343f8729b468587"
     "af4417874978174a9abe8296f5ed3cad1f407f2657bc2c124b2351a0d5ae004858f7635e1b97021a0f8de443cc3df3d8"
     "e6a0202cac31b417b431dab0c83e9299b0c50056d139f8b84db0518f4d94a3db85fb3c867a125a987eaf8b13ccefe9c6"
     "dca078d8eb890947b225db89266257782463638b63648a4be8da229def465254410ad8ed006c4f245c93e53d5db4e490"
     "4569ef586152311f60f6b7108db9b0eb2d078fbc19c5255e4b8862d630aa5125521caa8b6b98cbdab871224eabfa6fb1"
     "befa8d2bfda33b6aac8666ed379a23ceac50cb72d4ba6ce5d6df881d3288f68cab228b8061be7c03986f4e4e1a003157"
     "0c3e6e641328ed422a904e1d19c8ed99b8b4c867c5f4d542f6c427896d752d4b028b8f34af9180717475920fb8875690"
     "7cc81ed4302b34eddada86aee390cb6b27714a762def96f55da3f5e809f0dda45a7a858454cb0c4ca119853e5c137d8b"
     "e15eb2818b9624825ff4e2157e0906af19ec66265be946ef2186f50c0f588207b0b255fe9902c64957c278c1f0be48bd"
     "f902980e5c4e8456db3beb6868d8e0f7e1906d3058082b14027ef774d66f0c5b0190e5f1962a17ae51c20b7338dc9593"
     "ae0b1f9b6482b1d4c5b32a010e209ce3b69e25acaf415dd84971314774738fe57d1b3b0e7f18ffa8cb6c0c4e05e8ada6"
     "07d67d296d9c85ea8bfab3ed1ccf3e44ad2eef91559a6211d740c48cc48330573aecaabe3e13020088a6bfc37957ddb3"
     "32faa9fb4d63509674190db1c45a149fd42d40441a655d9720597bfcf405358bf366ee0c6e7d63f6c385a9b22ed5d0f1"
     "464afe4d05c794c1cdd7f6a81f2d0e07656ff8d2f2603a922e8d6e171dd661800b5ffb00be1bd5788d70553787252783"
     "9b3fc704cc914771572bc982c3b80279d32e7689bc678453a1719fb9d4e6b58b731449fda0e4bd302cb7546b1a2754c8"
     "5e46e9faaf57e11af87da9",
     "63dab18bcaa568e15538e48a6b8c864753cbc5d862060370d4b8319446a089f60f6cabef9702f1a9ecfe481f69e1afe3"
     "8810b2815215e499170ee7ba39980b27a8e3313dea33d419f5c5ed284164755ef912a1143d54efa4604e12932db95379"
     "da9a2bfd8df525a7a0b0eacd0eafdb1ae5981b273e6a137691e284365f52a7c7d1cb66d1888d4e5454e64761a8cb5a0a"
     "b783f4c96f54c1917b55eb34961db1a960089b3ec5e61538db36a64d6869fe8eb619542311cf49898d5bcf659f861a22"
     "eb8dd00399fcc256e084ba2ed09f19a39cfe94ae5e9ae3d88f1ab2f0397d7f8e7842c6815f9d67817a9e4c07a2550b18"
     "e977701951174853279bafd270453b91b585ba602abfc723c3c5872e70f3bd5ea324f7b2cbf9797f8ab8a8da9bfa08be"
     "d3ad3205e22dae32952ffc19a033db19ccefc0399eb54433768368db6a9149ff76d5bf5ea1408d83ac0cbc52bb8ace5c"
     "0e012491e609e01debcd3ee78f1fefc43b227f7827844946b755eb5667d2ca343782262356a2a27d5a23f17427102aa7"
     "a6a1115d0e24946915249b2f3861b37a2f86cf7676447f404c8cbb2c42415afcb55d6e87e7cc0e99deb74fc3ccfe70e9"
     "42a218f8508d6af0544283a355da64298fa7a89c197acc7496b3ccdaef92461f2035b90d05237bb7461d8cc26f7116c1"
     "9ad2f2cebf48742eafadb387564dd49ef0c8739acb720479b79cfe7e6afb6bf058dd812f918b97d0a09132f74195e0d9"
     "d50afa12b67ca2bcf13f48e75a39890321f3bac03f78ec72cc5269579eebd1477d7beba8d7a7b439eeb6c145fb43ef71"
     "af5c7e7488bcbbfcce14a4a40b7da014dde45903e5212450b079e2f5bc03c15ae69406172033032ad3f6d0a8ed965e38"
     "11f3eaab9124793b005b13c21327a76917a2681f2a35f4a8603ac21a6111ac4a3b03f018f646d74a3ebdf0e7f558c2bf"
     "6cfb1940e4b92ea595de31d9d2ae4aa0ccb22588c39dc92c2c5663b2b0533f4c60e729c19c99c2d6b2d18222b6112373"
     "eabd5283e7eb75a5b25d5f2a826d58f2b00152d9ede75e02d0bc942466d50641fab96cfdc08b1aa844f275fd45dc0396"
     "646dea11c52e5a4e057ed9bce96caac010744485475ffe35f3024cd234f6089fa6aa9980abf0c56b4569816dc2f99225"
     "1ba8ff3368232a206caea01c35092959342fcbc565341e67fb3b4d5ed1b4fd7852f9d56498a7b2c793111f0b249e7770"
     "f05cf620cbbb5f1132761d"},
};

struct ModInverseRow {
  const char* X;
  const char* Modulus;
  const char* Expected;
};
const ModInverseRow ModInverseRows[] = {
    {"c2a9c385e919e57e", "e1fe41de4c494523", "8559946507d6e34f"},
    {"1a6d5bfc2f3aa535742e253712c6776722736995335f04b57194be94ec2",
     "80761267e58a4a5a70fede9d28cde8898edbf486becd72f67f", "e2fec91f6759bd397162fe6fac303c5b63b6c2c6085c18416"},
    {"4aba89d659ff378725535a1079cfe9c62a36be29eb7268c3fcbbdd41f700a383",
     "dd0bbc0b96434df645133235995d6801f3621fa93b36983b6ebb1e7c5f110e5e",
     "35f2be7ce467d361dea87ba45b1be97df10ea9a2a3e49588006fa277fffab6c9"},
    {"23d5147d4331b9ce1586fee591deea66346d28aaeb14c38655173bb5da94f51f2599fe370d196140acf725c7877dcae4"
     "1bb7ab162fd2a01e4d052f6b129019919e5df7e15f3e7b52d5b3348bd406c15d92b9d736f9e98c79cfa44aa5e986fc37"
     "dbca839da13a440dbf892c704fa8bfb970e2a967f434dbe07371c3187d91b66",
     "ce5bc776560fe740acb8f317c1258de47784311b5e74653745dab6eda137ec7c126517a4a14f19300ac2f4cba967b238"
     "02423a3194cc78b4f2710f5df1e264e5848e6379547c15fb31363811126ff66be5af02f46670f31fe442fd4df01b93ba"
     "b6203b2016cbb591783be9bad7d80d3bc59f4ee59d32798116ebce8cc28d0827",
     "b751ceaf619fbb9988a7cde66cb73aca74ddff097fc3def051e5cd54cb434669fc52634f70e3faaf5d0d250a6c032819"
     "52627f88b910888e2191a98eddfa4a9ff76b3152679b98db6ea0c401269706daeda9aa1db91d9ccd254201b3a87b32f6"
     "5f9dc3cd81bf4a6901ceb2bacd4e78513215292de2ba4225cb0b80be02f42de0"},
    {"6f4832c248b3519d5268234e5109b1f0e90a7f960a645f7b901fa5425cf5a37fe26e1c45302d99ad11f040b856dc5916"
     "6fe9ae6ab3190c1ae060859e2f434c3c3bacd053a61b355b19e1051664bce1ae04d07252571efcadc2f55f809f6c6022"
     "8dd99650e09f33dcc59b0081f612925d162626408ef3dc2bd37c9735c70b27a6810c45baedc0c22d475787d92b951c66"
     "42fdf5479d310981551aa2bd6c7dcb2b0c0b8ec601b6d19f84460ba7d0c429fc015bf8fc0236027d131322b49f2cfc82"
     "2cfc2fbb40092debc05681eb8a899acc3dd6aed373245ad6c728efd09d5e19ac4e5564ae721c49d81d6ccd19bfa9535f"
     "659035bb38dda67b4d6c1db6057bf4a2",
     "a2458fcea3acca80911a72c340c1c0dae3bc7edad33355095d15161a517d624217283c0fc47aa651546c9e36c2f5247f"
     "ac685d5f92e5ab3dd8aa83e98408fe4d49c510b6a01deecbe1e720bea360f0bf069beb30a1562cd84931f5a9872d6058"
     "603e56c4cecf92218fd151e4059399b39d25c9c3f624036384a1dbf0f75213d9795e479e162255a393d547db1a327644"
     "40056eea3dd913bd9daf38866f3418bf073a71f2ab209b66c8a28f77fc31c0aa7a45bed542e016152354ae4a0f522eaf"
     "3ffe828ba2ad2a1df836e0cd103915f3e19d18e6eb05b293994e2f7edfaaadeac0c853369182cc7075db74f1ef77ad85"
     "5fb23fe188c02b4fa7179e20e1792705",
     "3b09492112f82e8e702997f39df2be43d1f647ad3078ae20acd14a728aae66afd476d797981d5fb31f8f0e82d24b82dd"
     "d805deaec0451560b3e2ea3e14a23383791d61d044766c6c234618e6524dbf3eb0e04c68b054dee6bba341a44f9f83c3"
     "783249ff2125c77215b045a43d3095357c7b9ad47a36533c8d922ab71466b0de1b4937e736ab3ae0a08a78bae9760a3a"
     "e727b9f0e72213015976f37eaaa4250c6dbc80c312b0c2a17ecca1ae8fa608fa9ffef69d7727def9a4b720293e3bb742"
     "47f76cc092f6ebbdaeccb77ba12490b472c320483a42033817f2e3d2aa659ed13b376a5c50d76b3feb50f594e23f55d0"
     "e77daad43880b235c57e5586450f011f"},
    {"1f81adb6de9a1a624b342a7451ab9a29dc55d68ce4ff8c466ea5cead3e8a3fe6329cb9a2cbd6fa4bfc061348a34bb5d9"
     "a683d082c7db5529766d2812fc2de4559d646c2c8fea2a72443c82f3c784148b0ac04e169945d600d455e2116aad7b13"
     "cf324f3ab41a45862eeb13eab4c3952491405eb278b47349010612e4d1c0caf1e057d98264f6fdeefbd7ae4daed2c317"
     "5097f1cb3b76bbf7a973f640d87d0bb80b936525f0a9568767000040b843550f87aa838fb0de89be8990e94cc41667c1"
     "e3697a2e24d173a4d08d3dbf5587f37fbabc084417dedfb289b66611a697a99615ad2d70d874f9839128cdbeca1c6634"
     "9937aa7846c1ad480770d6361965c0341ce5942a9f9041b5c1a2d0f28d34c44c4c92e0dbcfef15f642797a5e5bad2fda"
     "5b64093ec80f2414ad2aeb14a8bc607d015ca85931af733a46e0e0185d89ad3c4d8edf2b76a68d324a922939e7929e85"
     "5f7f41b5322259c4cba7032be20c51b2c874e607b4950fc66afbecdb85f5d3bb1f690cf814fec7",
     "9c8e3039ed89547465ee620ab62ce9832e70383d2e7e5f366bce621dd48ac135fb1f4367f35fd8d4023bb78a93e2cc43"
     "3dfcfdbb2e2f8c45bfbd3e2c955eddfc0f1f15c4b016809cf3f148cf61b73b66020b743f8ecfcd030345c05685d4de52"
     "522d88574a12d9f4e114c4b8caecee738dcc3c88c1bd426c418ef00bb3a6da431c72fc16c16571f28add9f5f673a8366"
     "a2c74850b48946833e1605bc1a0771bc1774422148b835d1325d08ec818094e65767485a4aee62eeeb53355c6d5a6202"
     "67fe07b1206aba483dea5633ea9fec883338f7a4551adb649c35bca310517669430ca22e996b9b17691b540ffdb2483f"
     "da95fc5cc3429067f359bae7dd4a5d38049f8edb3ae453d8be24dd849220ecd0c3d9a58ece526f4d7aa92779b3f1b2e4"
     "18ecccd88096eb796bd749af86409733055829a34f6c05badd922e8aefd4d15d90ec9ef2b8666c15f6135abd06f34981"
     "cf7023ade143cecee5e971ce3686241e39263404b782d8f8c255d641359e3d9e5a354787719acc",
     "1ffdaa3c6e4ac779d2514f1f7ba2d92db6e388a19192fd65efc3d0dcca6819442b98c335bf81303465f6f8c79d4ba737"
     "72a3083c5ac8877408616c2aa791bd49f8fa63e7984fedd7c82bd95ba50302bb9052dc764e6e0d4f7616ab1bc9767570"
     "8b9101df22dec1bda61c7a300a9d03d0179f5d899915971afb1e1ba4e75b75afde0e4d178c43bbadaead53b8900b0035"
     "b64c2ba9503dddc681554ea418e2e170f6a841e2eb3c75db2c4ebf370c318311457d87c0011ad707621b63546bac37f4"
     "b9cf6fd699be0599a5e50d84d44069c18589ef08186865f5ee66c0a9f6e06cf0e5acd9c032fc71a41f6aacb1bd5a10a6"
     "9e7094f30e7dd731469d0259433ccc7239820f534b0b0380b2e0a2e3446a1cba54411acefec055658301149d1e57bfc4"
     "7184e566011ed3a663c48cd638a183223039c708e7e958ec5f3b53c96cfbf0365d6d60a8fb05f29abffa88e71e9758f4"
     "fe7b65315b514142ec949d224645239f9a40ac50375ddbb59175b7deb93f225d7f452efa3a71cb"},
    {"10c4f533bd76e8939b9a40479636d391a15af8c6690e4a57c8c6acf9c8f939f7464f3a1e2aae40a10547cc3a6fb68a3c"
     "eeaac114841056aa4f074b1a7345ee0edc8d6dcd48ed9a80b78cb5bf45c5dcc683986e80616af3aa9b369f4ce21b0ed4"
     "4d362d006304fd8314f24012e623d9f93f1d6cac5ec576913b39576e50c5be7bf56dc116250386dba0f4d584408a1d6c"
     "2fdb702f76d9debdd4443184ed6a8f0cb476d5179276d41dbe9c5ddeb8dc8ddd44f99aae870d29b397d02b57faa8414c"
     "74bd56329c2897e688db0e6b3e89daba4e18e64c4a7e014858ef03ec155166f68e745c1fbd511f2d5a7700d17a27146a"
     "dc71f28f014aaa607fd69c1e6e41ccbff04da713e8b89984dca40746c6a91a3c8e7d4617e903c8a2290232733a969278"
     "70024c1caa1554f100814d94374dd36443943a6c2d2717e89da0f484c99bbe182172ac8dbcc7a1cc0fe520bf53648a2a"
     "35e61fc61a5dcf92cb5c2daa9a953499f52beb46271b2967f79f484e95cfd95c6484d9960b9ad24e06d85fef9d475049"
     "96ac8069118f499ae4cb239a08d12979d0b64332b79de0b0e09b4495eb2c408b27e84a544d389e6ab2692fb8c499e8ba"
     "ab6556a1781ac00e81e1008348d642f95bfbcfe270b28fc15d38d41b1def066c88eb95ff4ff409a5698960138edb08a9"
     "25f4bdd05784e15da3af13095eedc4a330c0c31edcdb2fac7fb91324e310909a01f94938d0281af874db1c57f12ac380"
     "57f60fa0dafd0bf17b8052400f47368ef73db396a812536e0bd07fb2927074b57cc6cbb6fa5237c6fae96eb576f1c783"
     "5dcc7d68de3733e4e5de374ee2e707424f5791bbfde3c835e4184f25ad93088a45d49a6e8e9baf6dee09ec591b64d0bd"
     "fe4ca8fe28bc1c60d359dbf56e824578fba1a75e5b378c2cddd6f63328940ecf759c27fc19bf080bd6364e7cca7b5e88"
     "05c6442d8d83de681bccb15a3bb58d490de2df868c47e327386c78bdc26fd4cdee981ecc116be27a239594ee4b6feef9"
     "54768f0c20130faf6f809876f93d647d7d359d7d05b988ba94040e327dbe57fd46a93eb7f54ef1f62ba3483223f50af6"
     "36ef9a2b011ff2bbcd0f7a062409850b73d0389645b8d76e84a106191adfc1db7551e952dee5124ef3d55d05a59f39c9"
     "debf04a0df6e45b5611cf05c2fa1ef346268f32fd4a42f095468eb47270edb563c5b5e14a12607bf4c33a8afce3208f9"
     "d2eeb5524a61f4de26401c",
     "9981c29c6d6358c2120d1d25a7c2c63b14d5c0aa9f0de4e6eb41801456a7cf42efef4cccab814c690d3d6dba53a62272"
     "9449cb47119084f09f84625623e30f37373aedd88ccafa0f2346681c00e3dc79d6644ddac1bda00ff732d01969ef5a80"
     "d272c69724202b25865bb546efd3ae1a3e43f7b2efe2e8f36d07666ca41047663b720faebd4ea3a8fa15d1f380e865a4"
     "d03639b4994cff76b588e435ecd8d8dda7b578a70412999a90a28bdde60111bb9215e9dfdbc24bd31b579d3fa426c884"
     "20a3c2672e028fdb0434c980a50d9a278d768598d6fea67217e3f1d055dce9fe9e07ff44025da9b34809c01467e977cd"
     "3e5050917c49f0c7211d63fbc288ab1d83823a54a8324916f3e310cd056904bc141049f97752fee362fbf7ec73698b27"
     "a2fad8fdf80d8b3da9922ee731f8125b5f7ddf236ce3d0446dac4578b18ed62054442a1b7a4d63a7126074d26d489d9e"
     "4f7be204a8b87aae1f63e588dc70a65f83749b0fcd2857448df94fa9c6c32c02816693743435f830e5eb07367b41df77"
     "482623cc335f52253f67cfcb5b1db5561eb47b193ae0fe7d8f78a914bb13fb5c2945dacc83b44082d19ef7451c51b44c"
     "12fafe7dc7131e3f5b423400323fd72a54568fc1c14673ca107273dfacbff9784fd3f92e459bca0f7ef86be468093970"
     "a144c94900368a147a8f3428f39225de8d0f42b11d291bcadf17ac68b6fe68b2223726e46ee7519a7b8bbd6c0f8ff253"
     "4eae2c76b2b9740415bfc7562611a42681db04c0b8b2ed798dc6dc5bf53e221fb3cfa9446f88d8ebce6bfc180f47071b"
     "e20d6671e0c2cc1e558176308d708dbd605ab300d24aece012a6a5838937072b1915726ef06ff52947b0aa4c54d817bd"
     "cd63172c2e14048e17b5dcb347813c734e0a81d133b4559b8fda1020bd04b209b97a0200ac1abd9b3ff0dec95d0b46a7"
     "eb99c6497ac29954ec58d5dd1320130eda6c9a02cc18a962b301a74446204ff5ef3b65bdec02b9af641a28e2009ed4c8"
     "d5788519e63f7117782da153f25e72fa2c391bbe2f305aba6a17b921a4efbe756be5e4a786a326667185f0d65eca0046"
     "e413b6d521fce4f2c24ec0254bbae47d77e2a4fc45c9463730d2fdfc89962832d3333ba00853da93826e796493938bcc"
     "b462f14f64ea342d01ae0f2cd8f55e4aa503874207f24671aff49a584d368b7ff8e2aa012bac32d969dd0444ffe48783"
     "5f0b5b22f2aa18cd87f097",
     "6752fd1f24e038c59cf94994a21f89c33008642f6e061dda0e1f85b424c065c519b763e3d0482179941982c2142f2aeb"
     "c72dbdbdc214c0b23954164fd3414cb3533d521e2cde1dc8836b36e923f9ad5d039dcc59efb99afce9d5a6ca709f4587"
     "fcccee6450da66af4a7b6b4e64d674fb5d06a1f1dc6fec956c56a3ad4d878f9a8241506c6f6dc34a79b987da44d68e3e"
     "54068fa182c4fcb7471d9de1165f811e535f5d38fb14a804d884d6b5898495f45bc39f40031b414b5199ca7c8cad1f42"
     "b3e2ef4e37725894c5d94c0557a75c737c75be72cf5db68e56f402dc20743ed66737a3434899f07eef8dad178e065bb5"
     "6b4cd7ecdb8a6c69b7e5de93b51fb84b8b94c064281aa5899ff8c96d8bd2c342a365fc780d4028ae92b0a59516eb33b5"
     "759a294d772d2c6c22fa861e2d24e384f432426f75ea495ff1372e7ce303e5e699d622ee3c09d3f9a3f298352193c163"
     "f20aed993b179b266b2073a578448df27005349735af07e20dce1273ef1b1cdcc1ac7505ddb06bafd79e8a628f18d7e1"
     "2e04cbbe8adeee614344350817841f81a13053cc718286d62f4038e22ec5dd792e1f42e332ebd66b6833fa26423b83fc"
     "b334be4303ca95e400fed5adbace7732dc8edb7f49eab8d7b94fe24b061ecdac47ae26c5213dafd5f40ce6defc679742"
     "76661415a4cbf7b80d88eb05212ebe0ddde70812fda4922b2c6d4ea677efdf83b68ac68722309329ea504212fe8e65e4"
     "47505bbe7834eac9fb6d5693eae94a5293c630db344442ffe1ca7021f0843a4878e8a35b25f35046282c0fcee946c531"
     "c71e7760c7c7c33c3c187ee36cec716a0285c11f400ee6d6dcf4f7eacedc87f76a555a0732263e3cd108d2bf6ceaefa4"
     "d2ef75dff46324a27b0231838a616d4c748fa6cf79cde23812b5d3193096c202a64368e43b914d6505557d1bbadf769c"
     "6befa8f39c309a7fc2f7f531b04bddeb251cc710661a83d2748e22d57a6c0c5f447aebdc8032c0639abe25d2f84e7b21"
     "23200504701030eafe890ec966004037920031b23cce153f3dcdeedfef271eca9e30a213b7509b0b20e0935a44564a92"
     "19e1ca0cd9ba94cbda215cc8fe5fdb8a655f35d9114bea8c01435df8a33a4b5121a30e193c719e0dccbf27ad0ff2172d"
     "d8dfb7e969beb6f4505dab8c41ec73cb1f897908e142c84799821a33adb579d285c9026359a35cfb438b318d32341683"
     "d26a313ec23e89467fddf2"},
};

struct DivModRow {
  const char* A;
  const char* B;
  const char* Quotient;
  const char* Remainder;
};
const DivModRow DivModRows[] = {
    {"e48ff0b2a060264f9935c2cda54312b0", "12348cb50", "c8e02c1699f4b20219827534", "26ee3670"},
    {"e274501a050454076e2f4457a9890740", "92d60bb2f154ede9", "18acf44077f2a9ba7", "38782b292fdbc141"},
    {"c239040511b9aea952dcfbc86a90251a1ea4a5c9b90127ac58eba2fee92cfc3c", "b9f5abe0",
     "10b6012c47885c8efabe0f904bebb9159b772d0c41add1b074f6ed19e", "97fb07fc"},
    {"8ce410505bad2e5c4d4acc2ba69db61c9a631cfc61d3c8c606ce14b6b306e91f7e4d563c3a9f1e0283576679a0c9acd0"
     "ac67fa7274d92ee4d047a69a82a39c71e18cc58aea8c6346f69dd77a50ca9568a2d2007cde00749f7ccc846cb76b3bc4"
     "8390942cf73536637ebcd6b29e05c7272040cb2bcf5e28297355151ed9",
     "5325142b4c8c356bf9e7296b95e19c00bb1013088fc338581cb72444d41785f2bf275c9001b9874de1cd781ccd13b535"
     "098e7c5ef1aedda953351ee74695ca861d5cdee01fad55cd42862e62d4080de37572c0d01afce66d6c471f02f0d5eeb3"
     "3035feb6888d580f874842efc450640a39824e41bdf7de9a1b03a450dc",
     "1",
     "39befc250f20f8f05363a2c010bc1a1bdf5309f3d210906dea16f071deef632cbf25f9ac38e596b4a189ee5cd3b5f79b"
     "a2d97e13832a513b7d1287b33c0dd1ebc42fe6aacadf0d79b417a9177cc287852d5f3facc3038e3210856569c6954d11"
     "535a95766ea7de53f77493c2d9b5631ce6be7cea1166498f585170cdfd"},
    {"bdaaf39c161992d908c1d36b7b811251010004cc0b94e4326e6fee094d4a5ebe10d5615becce3f734ac5b8ff8ea99423"
     "f88e4b8e293ed3a426ceec3890280f328499e55d1ba8d812a7501eec74ae0ff7a8b3e4b47e2c95a5843c64773d46045e"
     "a8cbd2e069a5787c51fe2fa225765d531709d58dcef91fe16ad3f036ff",
     "ff9d2a258c74c4dc951f520cd719702f40173701fce0bba022ae3cb67cf7e3297079fe4d0e799ecd9551ee28d65c4867"
     "5f7de73585ffcfdc60e14d065bb74",
     "bdf449ceb064f8f4107ceec1bed223531b02f645fca3fa54c835327f908838128d58354c176c3a6bc5e7561342fad3b4"
     "384b9336fa4409f0e653c07a57859",
     "40c53e053d3b4a2c643e2b1e8faf90415912a5efd3d44d9cc9c36575b52a4b9ed71505477cd9cc751138344ec1abdefd"
     "291dc0c057c5fc696d9cb2efabab"},
    {"e6498535df0cd8c20768de97be89be3b9ba9eeab3e6466a8b0c4e0c6ae2ad7e0473b5ed7e57cfdd474bb2cb7c94dcd17"
     "57453b4caf08116d71f546b1649999c46cf47bf4326cf9c50b1e91a28e8f1dbfa30dca40c174865544ff16f391f8efc3"
     "0253459275cb4863ecd4c8034403b61ccfd169dd0cb6be3976afdcb7f3ebdee8754c61b5b1e6445f52df561939bce599"
     "60b6e0a1cd45487626d82ba2251dca21104506c10b7d7715ec604712865a294496826c06e68a85254d71374cfb9ffca6"
     "bbbf393c295069e18647229d4c223db1becf3770f268742bb9cc4956acdf620400225d7d3f60d9e9e667734bf583cdc0"
     "1909cd19620eb744af9e2d726530810305657b742f4314eddf27a45656fb2ec0bbb2589d5c8b97859483fa2ee7b54bc1"
     "e327c551d4665f22975c287d188cc9282ecb88fd15c9298e984087cedbfeeab0114b9f0c479fcf4238f6cf1cc3af1863"
     "03b308d3bae1528955891061b63b7c5a1a07ed08e362030047b816eb590af596814b5108c30266078caa7ca63269a0c2"
     "50e45fb58b36d8a27c70d7251c7852e4c58e020dfd3360da7e1f2cae231aeb2136a80a666405c66bd0bcb6d6661a5fce"
     "b6caed2fa6a3e60d9e88588054e5f4b8b704d7404146e0ee4d7510be7940740973f96dae485cd495f1b5c11a6595f518"
     "4d7532ba5869ae7aa6cb8b41a19fa0a5e0dc528396c1a831d33cd54bd7ca5731",
     "18d85faa641fd12c24ce6e3205abaf0d79d09e0e57f3a17d650371b71143a39f917e26017d2c762059c9f8107f0f5db6"
     "f1a2bd02e41d01fc835b6f31702a5230bc90123367f1666a11a427cfddf05c8539dcc7456308803cbdfd224331b3f736"
     "31d80b6d989125b818295c67b4258a8da58e4c0811305afd307719c4ab585c04e484ecf281c71cce798687171d59b5a8"
     "8163883792e94c6d2fea078b28cf7ca7f242ec40e9b9159bdcd29a5c86901f03939fc634f0b3bc8add0938ad574959c6"
     "e11a9ab54745c42b718d99d35d990af88a5977a6bee8965d91f0c9b894f4ed976c07ba2786472eec019ee3c509e28c1c"
     "72d3b018a75e6911d463024765d4d3bfa",
     "944d51ca3180949b6674be68e8035c2b936b680f4f4833efefe5cf8afa1ee0b5d9662be6c827afd43e99708c46a86de9"
     "bdd13010a6c5abc76e1de1c3488a0d67498ddbf0dfde452cdea8c9f77ed314ed4ed119c68144c616f7cf0a5b1ad1516f"
     "adf0d38ff1344c3fb140d29e535c4ef18045db2d23d492bf253ab77506995d0e38aa52a13efae6c0247cec3f85a2eadc"
     "bf1cd8adb492fa9d9a0a962a6051f1e9d1be1a6d6d468aa742804dcb23db78874d2c877b9a111f6a16b160d3ae0347e2"
     "c4858281f6146141c4deb2a83c2cab8c4df981a0b1c6eee46af6e99c1c8600d0ea58a135c8bc5280b18d29db5c10b2f3"
     "ed890ab298ec65426fd0610a3304948e",
     "d45f5c5d5ad441ae8475c1ac09578167c5d7edafefc6eba87b1316a9f89d144ace4ff2f9dcae3a4de69babd73102ae72"
     "54c323668e212584425a81b109eb5e2f758168be2b0b8db4f1c2c1050538d4f3c5257641666e6ca5bb01bf8de6ed5082"
     "739d89738b115a7ddc7ac8bcc007bec7e2d94de827f8c0f1dbb0dc1ac5cc9638b36e2a6427c0fdeb8db12f29e6a9cc33"
     "8bb040014b7feac2a683eeaae9bcd7f67333cef8dac4a0fdaaea185698694d186db7c46595daa8c0cb220a6914d741ca"
     "b43bda7a4e7ce097307a786c1f1e5a5a85a60973524e3d5b60c6da9e5711af4c6c8270042d8026f3ce1ae25010bdd213"
     "163b8b689c29e32cdf2643c7b25e8a85"},
    {"8dcf328ecef186f4e891de3b05a80f11c398e055f49b3bbcd9768a651246e3ad68dddae8c05", "84d36fba0f",
     "1115068ba2625f3e09ecbf9ba976c836f61261f5a219dede7e997f1554656add81", "80e98cd776"},
    {"a437ce6574976f17", "9db9adb8df36fe709ef7b30d29c63e93", "0", "a437ce6574976f17"},
    {"7fffffff800000000000000000000000", "800000000000000000000001", "fffffffe", "7fffffffffffffff00000002"},
    {"800000000000000000000003", "200000000000000000000001", "3", "200000000000000000000000"},
    {"8000000000000000fffffffe00000000", "800000000000ffff", "fffffffffffe0003", "7ffffffffffb0003"},
    {"7fff8000000000000000000000000000", "7fffffffffffffff", "ffff000000000001", "7fff000000000001"},
    {"ffffffffffffffffffffffffffffffff", "100000005", "fffffffb00000018ffffff83", "270"},
};

}  // namespace

// ---- DivideTwoWords ----

TEST(YBigIntTest, DivideTwoWordsTable) {
  struct Case {
    uint32_t High, Low, Divisor;
    int32_t Result;
    uint32_t Quotient, Remainder;
  };
  const Case cases[] = {
      {0, 100, 0x80000000u, 0, 0, 100},
      {1, 0, 0x80000000u, 0, 2, 0},
      {0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u, 0, 0xFFFFFFFFu, 0x7FFFFFFFu},
      {0x12345678u, 0x9ABCDEF0u, 0xFFFFFFFFu, 0, 0x12345678u, 0xACF13568u},
      // high not below the divisor: the divisor comes off high first.
      {0x80000001u, 5, 0x80000000u, 1, 2, 5},
      // divisor without its top bit
      {1, 2, 0x7FFFFFFFu, -1, 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t q = 77, r = 77;
    EXPECT_EQ(DivideTwoWords(q, r, c.High, c.Low, c.Divisor), c.Result) << c.High << ":" << c.Low;
    EXPECT_EQ(q, c.Quotient) << c.High << ":" << c.Low;
    EXPECT_EQ(r, c.Remainder) << c.High << ":" << c.Low;
  }
}

// ---- DivModWords ----

TEST(YBigIntTest, DivModSmallCases) {
  struct Case {
    uint32_t A, B;
    int32_t Result;
    uint32_t Quotient, Remainder;
  };
  const Case cases[] = {
      {10, 3, 0, 3, 1}, {3, 10, 0, 0, 3}, {12345, 12345, 0, 1, 0}, {99, 0, -1, 0, 0}, {0, 7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t a[2] = {c.A, 0};
    uint32_t b[2] = {c.B, 0};
    uint32_t q[2] = {9, 9};
    uint32_t r[2] = {9, 9};
    EXPECT_EQ(DivModWords(q, r, a, 2, b, 2), c.Result) << c.A << "/" << c.B;
    EXPECT_EQ(q[0], c.Quotient) << c.A << "/" << c.B;
    EXPECT_EQ(r[0], c.Remainder) << c.A << "/" << c.B;
    EXPECT_EQ(q[1], 0u);
    EXPECT_EQ(r[1], 0u);
  }
}

TEST(YBigIntTest, DivModAgainstPython) {
  for (const DivModRow& row : DivModRows) {
    YBigInt a = FromHex(row.A);
    YBigInt b = FromHex(row.B);
    const YBigInt divisorBefore = b;
    YBigInt quotient, remainder;
    quotient.DivMod(a, b, remainder);
    EXPECT_EQ(ToHex(quotient), row.Quotient) << row.A << " / " << row.B;
    EXPECT_EQ(ToHex(remainder), row.Remainder) << row.A << " / " << row.B;
    EXPECT_EQ(quotient.GetLength(), std::max(a.GetLength(), b.GetLength()));
    EXPECT_EQ(std::memcmp(b.GetWords(), divisorBefore.GetWords(), size_t(b.GetLength()) * 4), 0);
  }
}

TEST(YBigIntTest, DivModOutputsMayOverlapTheDividend) {
  const DivModRow& row = DivModRows[3];
  YBigInt a = FromHex(row.A);
  const YBigInt b = FromHex(row.B);
  YBigInt r(a.GetLength());
  ASSERT_EQ(DivModWords(a.GetWords(), r.GetWords(), a.GetWords(), a.GetLength(), b.GetWords(), b.GetLength()), 0);
  EXPECT_EQ(ToHex(a), row.Quotient);
  EXPECT_EQ(ToHex(r), row.Remainder);
}

TEST(YBigIntTest, DivModByZeroClearsBoth) {
  YBigInt a{5, 6, 7};
  YBigInt zero(2);
  YBigInt q{1}, r{1};
  q.DivMod(a, zero, r);
  EXPECT_EQ(q.GetSignificantLength(), 0);
  EXPECT_EQ(r.GetSignificantLength(), 0);
}

// ---- Multiply ----

TEST(YBigIntTest, MultiplyBringsOperandsToOneLength) {
  YBigInt a{0xFFFFFFFFu};
  YBigInt b{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  YBigInt product;
  product.Multiply(a, b);
  EXPECT_EQ(a.GetLength(), 3);
  EXPECT_EQ(b.GetLength(), 3);
  EXPECT_EQ(product.GetLength(), 6);
  EXPECT_EQ(ToHex(product), "fffffffeffffffffffffffff00000001");
  // The result may be an operand.
  a.Multiply(a, a);
  EXPECT_EQ(ToHex(a), "fffffffe00000001");
}

// ---- ModPow, ModMul ----

TEST(YBigIntTest, ModPowKnownSmallValue) {
  const uint32_t base[1] = {4}, exponent[1] = {13}, modulus[1] = {497};
  uint32_t result[1] = {0};
  EXPECT_EQ(ModPowWords(result, base, exponent, modulus, 1), 0);
  EXPECT_EQ(result[0], 445u);
}

TEST(YBigIntTest, ModPowAgainstPython) {
  for (const ModPowRow& row : ModPowRows) {
    YBigInt base = FromHex(row.Base);
    YBigInt exponent = FromHex(row.Exponent);
    YBigInt modulus = FromHex(row.Modulus);
    YBigInt result;
    result.ModPow(base, exponent, modulus);
    EXPECT_EQ(ToHex(result), row.Expected) << "modulus " << row.Modulus;
    EXPECT_EQ(base.GetLength(), result.GetLength());
    EXPECT_EQ(exponent.GetLength(), result.GetLength());
    EXPECT_EQ(modulus.GetLength(), result.GetLength());
  }
}

TEST(YBigIntTest, ModPowEdges) {
  struct Case {
    uint32_t Base, Exponent, Modulus;
    int32_t Result;
    uint32_t Expected;
  };
  const Case cases[] = {
      {7, 0, 13, 0, 1},                     // zero exponent
      {7, 5, 1, 0, 0},                      // everything is 0 modulo 1
      {7, 0, 1, 0, 0},  {20, 3, 13, 0, 5},  // base above the modulus: 20^3 = 8000 = 615 * 13 + 5
      {0, 9, 13, 0, 0}, {7, 5, 0, -1, 0},   // zero modulus
  };
  for (const Case& c : cases) {
    uint32_t base[2] = {c.Base, 0}, exponent[2] = {c.Exponent, 0}, modulus[2] = {c.Modulus, 0};
    uint32_t result[2] = {99, 99};
    EXPECT_EQ(ModPowWords(result, base, exponent, modulus, 2), c.Result) << c.Base << "^" << c.Exponent;
    EXPECT_EQ(result[0], c.Expected) << c.Base << "^" << c.Exponent << " mod " << c.Modulus;
    EXPECT_EQ(result[1], 0u);
  }
  uint32_t result[1] = {5};
  const uint32_t one[1] = {1};
  EXPECT_EQ(ModPowWords(result, one, one, one, 0), -1);
}

TEST(YBigIntTest, ModPowResultMayBeTheBase) {
  const ModPowRow& row = ModPowRows[3];
  const int32_t n = FromHex(row.Modulus).GetLength();
  YBigInt base = Widened(FromHex(row.Base), n);
  const YBigInt exponent = Widened(FromHex(row.Exponent), n);
  const YBigInt modulus = Widened(FromHex(row.Modulus), n);
  ASSERT_EQ(ModPowWords(base.GetWords(), base.GetWords(), exponent.GetWords(), modulus.GetWords(), n), 0);
  EXPECT_EQ(ToHex(base), row.Expected);
}

TEST(YBigIntTest, ModMulSquareInPlaceMatchesModPow) {
  const ModPowRow& row = ModPowRows[5];
  const int32_t n = FromHex(row.Modulus).GetLength();
  YBigInt x = Widened(FromHex(row.Base), n);
  const YBigInt modulus = Widened(FromHex(row.Modulus), n);
  YBigInt two(n);
  two.GetWords()[0] = 2;
  YBigInt squared(n);
  ASSERT_EQ(ModPowWords(squared.GetWords(), x.GetWords(), two.GetWords(), modulus.GetWords(), n), 0);
  ModMulWords(x.GetWords(), x.GetWords(), x.GetWords(), modulus.GetWords(), n);
  EXPECT_EQ(ToHex(x), ToHex(squared));
}

// ---- ModInverse ----

TEST(YBigIntTest, ModInverseSmallValues) {
  struct Case {
    uint32_t X, Modulus;
    int32_t Result;
    uint32_t Expected;
  };
  const Case cases[] = {
      {3, 11, 0, 4}, {10, 17, 0, 12}, {1, 2, 0, 1}, {25, 7, 0, 2},  // x above the modulus
      {6, 9, -1, 0},                                                // not coprime
      {0, 7, -1, 0}, {4, 0, -1, 0},
  };
  for (const Case& c : cases) {
    uint32_t x[1] = {c.X}, modulus[1] = {c.Modulus};
    uint32_t result[1] = {99};
    EXPECT_EQ(ModInverseWords(result, x, modulus, 1), c.Result) << c.X << " mod " << c.Modulus;
    EXPECT_EQ(result[0], c.Expected) << c.X << " mod " << c.Modulus;
  }
}

TEST(YBigIntTest, ModInverseAgainstPython) {
  for (const ModInverseRow& row : ModInverseRows) {
    YBigInt x = FromHex(row.X);
    YBigInt modulus = FromHex(row.Modulus);
    YBigInt inverse;
    ASSERT_TRUE(inverse.ModInverse(x, modulus)) << row.Modulus;
    EXPECT_EQ(ToHex(inverse), row.Expected) << row.Modulus;
    // And x * inverse is 1 modulo the modulus.
    const int32_t n = inverse.GetLength();
    YBigInt product(n);
    ModMulWords(product.GetWords(), x.GetWords(), inverse.GetWords(), modulus.GetWords(), n);
    EXPECT_EQ(ToHex(product), "1") << row.Modulus;
  }
}

TEST(YBigIntTest, ModInverseWithoutInverseGivesFalse) {
  YBigInt x{6};
  YBigInt modulus{0, 3};  // 3 * 2^32, shares the factor 2 with 6
  YBigInt inverse{5};
  EXPECT_FALSE(inverse.ModInverse(x, modulus));
  EXPECT_EQ(inverse.GetSignificantLength(), 0);
  EXPECT_EQ(x.GetLength(), 2);
}

// ---- primality ----

TEST(YBigIntTest, KnownPrimesArePrime) {
  const char* primes[] = {
      "2",
      "3",
      "6b" /* 107 */,
      "6d" /* 109 */,
      "7fffffff",
      "f4243" /* 1000003 */,
      "1fffffffffffffff",
      "1ffffffffffffffffffffff",
      "7fffffffffffffffffffffffffffffff",
      // 2^521 - 1
      "1ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
      "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
  };
  for (const char* hex : primes) {
    const YBigInt p = FromHex(hex);
    EXPECT_EQ(IsProbablePrimeWords(p.GetWords(), p.GetLength(), 20), 1) << hex;
    EXPECT_TRUE(p.IsProbablePrime(0)) << hex;
  }
}

TEST(YBigIntTest, CompositesAreComposite) {
  const char* composites[] = {
      "0",
      "1",
      "4",
      "100000000",
      "2000000000000000000000000",
      "155" /* 341 = 11 * 31 */,
      "231" /* 561 */,
      "a051" /* 41041 */,
      "c97b1" /* 825265 */,
      // Carmichael numbers whose factors all lie above the trial divisors:
      // 56052361, 118901521, 172947529, 216821881, 228842209
      "3574789",
      "7164b11",
      "a4ef649",
      "cec7679",
      "da3dfe1",
      // 3215031751: strong pseudoprime to the bases 2, 3, 5 and 7
      "bfa18ac7",
      // 6597069772537 * 13194139545073 * 19791209317609 (a Carmichael number)
      "51000003a254c00de9cb3051c17833091",
      // (2^61 - 1) * (2^89 - 1), and 1000003^2
      "3ffffffffffffffdffffffe000000000000001",
      "e8d5009d89",
  };
  for (const char* hex : composites) {
    const YBigInt c = FromHex(hex);
    EXPECT_EQ(IsProbablePrimeWords(c.GetWords(), std::max(c.GetLength(), 1), 20), 0) << hex;
  }
}

TEST(YBigIntTest, PrimalityIgnoresZeroWordsOnTop) {
  const YBigInt p = Widened(FromHex("7fffffff"), 5);
  EXPECT_EQ(IsProbablePrimeWords(p.GetWords(), 5, 20), 1);
}

// ---- random primes ----

TEST(YBigIntTest, RandomPrimeHasItsFullLength) {
  for (int32_t length : {1, 4, 16}) {
    YBigInt prime(length);
    prime.RandomPrime(20);
    ASSERT_EQ(prime.GetLength(), length);
    const uint32_t top = prime.GetWords()[length - 1];
    EXPECT_EQ(top & 0xC0000000u, 0xC0000000u) << length;
    EXPECT_EQ(prime.GetWords()[0] & 1u, 1u) << length;
    EXPECT_TRUE(prime.IsProbablePrime(20)) << length;
    // Fermat's little theorem for base 3.
    YBigInt three{3};
    YBigInt pMinusOne = prime;
    pMinusOne.GetWords()[0] -= 1;
    YBigInt check;
    check.ModPow(three, pMinusOne, prime);
    EXPECT_EQ(ToHex(check), "1") << length;
  }
}

TEST(YBigIntTest, RandomPrimesDiffer) {
  YBigInt a(4), b(4);
  a.RandomPrime(10);
  b.RandomPrime(10);
  EXPECT_FALSE(a == b);
}

TEST(YBigIntTest, RandomPrimeOfEmptyNumberRaises) {
  YBigInt empty;
  try {
    empty.RandomPrime(10);
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_TRUE(e.GetMessage() == YTextView("Big integer object has not been initialized."));
    EXPECT_EQ(e.GetCode(), 0);
  }
}

TEST(YBigIntTest, PlatformRandomBytesFillsLargeBuffers) {
  // More than one read's worth; some byte of the tail must have changed.
  std::vector<uint8_t> bytes(200000, 0);
  ASSERT_TRUE(PlatformRandomBytes(bytes.data(), bytes.size()));
  size_t zeros = 0;
  for (size_t i = 150000; i < bytes.size(); ++i) zeros += bytes[i] == 0;
  EXPECT_LT(zeros, 1000u);  // about 195 expected
}

TEST(YBigIntTest, TooLongOperandsRaise) {
  uint32_t word[1] = {1};
  uint32_t result[1] = {0};
  EXPECT_THROW(ModPowWords(result, word, word, word, YBigInt::MaxWords + 1), YException);
}
